// The editor window as a window with the drawn title bar, over the real controller and engine:
// the top bar in the title bar, renaming through the title field, lite mode, the export menu
// hanging under Upload, and the image fitted again after a resize.
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorExportController.h"
#include "editor/TRImageEditorMenu.h"
#include "editor/TRImageEditorTopbar.h"
#include "editor/TRImageEditorWindow.h"
#include "editor/TRScroller.h"
#include "foundation/TRNotificationCenter.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRTitlebar.h"
#include "widgets/TRTrafficLightButton.h"
#include "widgets/TRTrafficLightSet.h"
#include "widgets/TRWindowTitleField.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::runEventsFor;
using tavrilen::test::waitUntil;

class EditorWindowTopbarTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TRSettingsManager::instance().advanced()->setImageFileFormat(TRAdvancedSettingsItem::JPEG);
        TRImageEditor::Environment env{
            [] { return QStringList{QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}; },
            nullptr,
            nullptr,
            folder.path() + "/last image.png",
            [] { return QStringLiteral("Bar"); },
            nullptr,
        };
        env.settings = &TRSettingsManager::instance();
        env.exports.settings = &TRSettingsManager::instance();
        env.exports.loadFolderList = [](TRFolderListDelegate*) {};
        env.exports.notifications = &notifications;
        editor = std::make_unique<TRImageEditor>(std::move(env));
    }
    void TearDown() override
    {
        TRSettingsManager::instance().advanced()->setImageFileFormat(TRAdvancedSettingsItem::PNG);
    }

    bool open(const QSize& size, const QString& title)
    {
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        auto image = std::make_shared<TRImage>(white);
        image->setTitle(title);
        editor->setImage(image);
        editor->show();
        return waitUntil([&] { return editor->window().canvas().hasEngine() && editor->window().isActiveWindow(); },
                         10000);
    }
    TRImageEditorWindow& window() { return editor->window(); }
    TRImageEditorTopbar& top() { return *window().topBar(); }
    velmora::Measures measures()
    {
        velmora::Measures result;
        window().canvas().withEngine([&](velmora::IEditor& engine) { result = engine.GetMeasures(); });
        return result;
    }
    static bool keys(const QString& keys) { return QProcess::execute("xdotool", {"key", "--delay", "40", keys}) == 0; }

    QTemporaryDir folder;
    TRNotificationCenter notifications;
    std::unique_ptr<TRImageEditor> editor;
};

TEST_F(EditorWindowTopbarTest, TheTitleBarCarriesTheTopBarOverTheMenuCanvasAndBottomBar)
{
    ASSERT_TRUE(open(QSize(400, 300), "Window title"));
    TRImageEditorWindow& w = window();
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_GE(w.width(), 770);
    EXPECT_GE(w.height(), 402);
    EXPECT_EQ(w.minimumSize(), QSize(770, 402));
    ASSERT_NE(w.topBar(), nullptr);
    EXPECT_EQ(top().parentWidget(), w.titleBarView());
    EXPECT_EQ(top().geometry(), QRect(0, 0, w.width(), 32));
    // The traffic lights stay within reach above the bar.
    EXPECT_EQ(w.titleBarView()->childAt(12, 16) != nullptr
                  && w.trafficLights()->isAncestorOf(w.titleBarView()->childAt(12, 16)),
              true);
    // The title field shows the image's title and the selector the settings' type.
    EXPECT_EQ(top().nameField()->text(), "Window title");
    EXPECT_EQ(w.windowTitle(), "Window title");
    EXPECT_EQ(editor->imageFileFormat(), int(TRAdvancedSettingsItem::JPEG));
    EXPECT_EQ(top().filetypeSelector()->shownText(), ".jpg");

    // Below the title bar: the menu, the canvas, the bottom bar along the window's bottom edge.
    const QRect canvas(w.canvas().mapTo(&w, QPoint()), w.canvas().size());
    const QRect bottom(w.bottomBar()->mapTo(&w, QPoint()), w.bottomBar()->size());
    const QRect menu(w.menu()->mapTo(&w, QPoint()), w.menu()->size());
    EXPECT_EQ(menu.top(), 32);
    EXPECT_EQ(canvas.top(), menu.bottom() + 1);
    EXPECT_EQ(bottom.top(), canvas.bottom() + 1);
    EXPECT_EQ(bottom, QRect(0, w.height() - 38, w.width(), 38));
    EXPECT_EQ(canvas.width(), w.width());
    EXPECT_EQ(w.bottomToolbarTopLeftCorner(), bottom.topLeft());

    // Wider by 100: the bar follows the window; Upload keeps its distance to the right edge.
    const int uploadFromRight = w.width() - top().uploadButton()->x();
    const int fieldWidth = top().nameField()->width();
    w.resize(w.width() + 100, w.height());
    ASSERT_TRUE(waitUntil([&] { return top().width() == w.width(); }));
    EXPECT_EQ(w.width() - top().uploadButton()->x(), uploadFromRight);
    EXPECT_EQ(top().nameField()->width(), fieldWidth + 100);
}

TEST_F(EditorWindowTopbarTest, RenamingInTheFieldRetitlesTheImageAndEscEndsIt)
{
    ASSERT_TRUE(open(QSize(400, 300), "Before"));
    editor->toolbarChangeTitle();
    TRWindowTitleField& field = *top().nameField();
    ASSERT_TRUE(waitUntil([&] { return field.hasFocus(); }));
    EXPECT_TRUE(field.isEditing());
    EXPECT_EQ(field.selectedText(), "Before");
    EXPECT_TRUE(window().isTitleInFocus());

    ASSERT_TRUE(QProcess::execute("xdotool", {"type", "--delay", "40", "After"}) == 0);
    ASSERT_TRUE(waitUntil([&] { return editor->title() == "After"; }, 5000)) << editor->title().toStdString();
    EXPECT_EQ(window().windowTitle(), "After");
    const std::shared_ptr<TRImage> image = editor->image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->title().value_or(QString()), "After");

    // Esc ends the renaming; the canvas has the keys again and the title stays.
    ASSERT_TRUE(keys("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !field.isEditing() && !field.hasFocus(); }, 5000));
    EXPECT_TRUE(window().canvas().hasFocus());
    EXPECT_EQ(editor->title(), "After");
}

// Clicking into the title while a text is being typed on the image finishes that text first: the
// typing keys go to the title, and the text is an undoable step of its own.
TEST_F(EditorWindowTopbarTest, TheTitleTakingTheFocusFinishesATextBeingTyped)
{
    ASSERT_TRUE(open(QSize(400, 300), "Typing"));
    editor->toolbarText();
    TRImageEditorCanvas& canvas = window().canvas();
    const QPoint middle = canvas.mapToGlobal(canvas.rect().center());
    ASSERT_TRUE(QProcess::execute("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()),
                                              "sleep", "0.2", "click", "1"})
                == 0);
    ASSERT_TRUE(waitUntil([&] { return canvas.capturingText(); }, 5000));
    ASSERT_TRUE(QProcess::execute("xdotool", {"type", "--delay", "40", "Hi"}) == 0);
    tavrilen::test::runEventsFor(300);

    // (Asking the controller would end the renaming, as its commands do: the engine is asked.)
    const auto canUndo = [&] {
        bool can = false;
        canvas.withEngine([&](velmora::IEditor& engine) { can = engine.GetUndoRedoState().can_undo != 0; });
        return can;
    };
    ASSERT_FALSE(canUndo());

    editor->toolbarChangeTitle();
    EXPECT_TRUE(waitUntil([&] { return !canvas.capturingText() && canUndo(); }, 5000));
    tavrilen::test::runEventsFor(300);
    // The title keeps the keys, whatever the engine reported meanwhile.
    EXPECT_TRUE(top().nameField()->hasFocus());
    EXPECT_TRUE(top().nameField()->isEditing());
    ASSERT_TRUE(QProcess::execute("xdotool", {"type", "--delay", "40", "X"}) == 0);
    EXPECT_TRUE(waitUntil([&] { return editor->title() == "X"; }, 5000)) << editor->title().toStdString();
    // Renaming over, the menu's Undo follows the text made before it.
    ASSERT_TRUE(QProcess::execute("xdotool", {"key", "Return"}) == 0);
    auto* undo = window().menu()->findChild<QAction*>("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(waitUntil([&] { return undo->isEnabled(); }));
}

TEST_F(EditorWindowTopbarTest, TheCloseLightTakesTheExportMenuAlong)
{
    ASSERT_TRUE(open(QSize(400, 300), "Close"));
    editor->toolbarExport();
    ASSERT_TRUE(waitUntil([&] { return editor->exportMenu() && editor->exportMenu()->isVisible(); }));
    TRTrafficLightButton& close = *window().trafficLights()->buttons()[0];
    const QPoint at = close.mapToGlobal(close.rect().center());
    ASSERT_TRUE(QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep",
                                              "0.2", "click", "1"})
                == 0);
    ASSERT_TRUE(waitUntil([&] { return !window().isVisible(); }, 5000));
    EXPECT_FALSE(editor->exportMenu()->isVisible());
}

TEST_F(EditorWindowTopbarTest, LiteModeHidesTheTopButtonsAndBringsThemBack)
{
    ASSERT_TRUE(open(QSize(400, 300), "Lite"));
    EXPECT_FALSE(window().isTopPanelIsHidden());
    editor->toolbarLiteMode();
    EXPECT_TRUE(window().isTopPanelIsHidden());
    for (TREditorButton* button : top().buttons())
        EXPECT_FALSE(button->isVisible()) << button->title().toStdString();
    // The title, the type and Upload stay.
    EXPECT_TRUE(top().nameField()->isVisible());
    EXPECT_TRUE(top().filetypeSelector()->isVisible());
    EXPECT_TRUE(top().uploadButton()->isVisible());

    editor->toolbarLiteMode();
    EXPECT_FALSE(window().isTopPanelIsHidden());
    for (TREditorButton* button : top().buttons())
        EXPECT_EQ(button->isVisible(), button != top().uploadButtonLong()) << button->title().toStdString();
}

TEST_F(EditorWindowTopbarTest, TheExportMenuHangsUnderUploadAndAResizeClosesIt)
{
    ASSERT_TRUE(open(QSize(400, 300), "Export"));
    TREditorTextButton& upload = *top().uploadButton();
    const QPoint underUpload = upload.mapToGlobal(QPoint(0, upload.height()));
    EXPECT_EQ(window().mapToGlobal(window().topToolbarExportCorner()), underUpload);

    editor->toolbarExport();
    TRImageEditorExportController* menu = editor->exportMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(menu->menu()->pos(), underUpload);

    window().resize(window().width() + 40, window().height());
    EXPECT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
}

TEST_F(EditorWindowTopbarTest, AResizeFitsTheImageIntoTheViewAgain)
{
    ASSERT_TRUE(open(QSize(1600, 1200), "Fit"));
    const velmora::Measures fitted = measures();
    ASSERT_LE(fitted.content_size.GetWidth(), fitted.window_size.GetWidth());
    ASSERT_LE(fitted.content_size.GetHeight(), fitted.window_size.GetHeight());
    editor->toolbarZoomIn();
    editor->toolbarZoomIn();
    const velmora::Measures zoomed = measures();
    ASSERT_GT(zoomed.content_size.GetWidth(), zoomed.window_size.GetWidth());

    window().resize(window().width() + 120, window().height() + 20);
    TRImageEditorCanvas& canvas = window().canvas();
    ASSERT_TRUE(waitUntil([&] {
        const velmora::Measures now = measures();
        return now.window_size.GetWidth() == std::uint32_t(canvas.width() * canvas.devicePixelRatioF())
               && now.window_size.GetHeight() == std::uint32_t(canvas.height() * canvas.devicePixelRatioF());
    }));
    const velmora::Measures after = measures();
    EXPECT_LE(after.content_size.GetWidth(), after.window_size.GetWidth());
    EXPECT_LE(after.content_size.GetHeight(), after.window_size.GetHeight());
    // Fitted: the image fills the view in one direction at least.
    EXPECT_TRUE(after.content_size.GetWidth() + 2 >= after.window_size.GetWidth()
                || after.content_size.GetHeight() + 2 >= after.window_size.GetHeight());
}

TEST_F(EditorWindowTopbarTest, TheScrollBarsFollowTheZoomAndTheirKnobScrollsTheImage)
{
    ASSERT_TRUE(open(QSize(1600, 1200), "Scroll"));
    TRScroller& horizontal = *window().hScroller();
    TRScroller& vertical = *window().vScroller();
    // Fitted: nothing to scroll.
    runEventsFor(200);
    EXPECT_FALSE(horizontal.isVisible());
    EXPECT_FALSE(vertical.isVisible());

    editor->toolbarZoomIn();
    editor->toolbarZoomIn();
    ASSERT_TRUE(waitUntil([&] { return horizontal.isVisible() && vertical.isVisible(); }));
    velmora::Measures zoomed = measures();
    const double width = zoomed.content_size.GetWidth();
    const double view = zoomed.window_size.GetWidth();
    EXPECT_NEAR(horizontal.knobProportion(), view / width, 0.01);
    EXPECT_NEAR(horizontal.value(), zoomed.x / (width - view), 0.01);
    EXPECT_NEAR(vertical.knobProportion(), double(zoomed.window_size.GetHeight()) / zoomed.content_size.GetHeight(),
                0.01);
    // The scroll bars lie over the canvas's bottom and right edges.
    const QRect canvas = window().canvas().rect();
    EXPECT_EQ(horizontal.geometry().bottom(), canvas.bottom());
    EXPECT_EQ(vertical.geometry().right(), canvas.right());
    EXPECT_FALSE(horizontal.geometry().intersects(vertical.geometry()));

    // The knob dragged to the end of its track shows the image's right edge.
    const QPoint from = horizontal.mapToGlobal(horizontal.knobRect().center());
    const QPoint to = horizontal.mapToGlobal(QPoint(horizontal.width() + 40, horizontal.height() / 2));
    ASSERT_EQ(
        QProcess::execute("xdotool", {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                                      "1", "mousemove", QString::number(from.x() + 10), QString::number(from.y()),
                                      "mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"}),
        0);
    ASSERT_TRUE(waitUntil([&] { return measures().x >= std::int32_t(width - view) - 1; }))
        << measures().x << " of " << width - view;
    EXPECT_NEAR(horizontal.value(), 1.0, 0.01);
    // The vertical position is left as it was.
    EXPECT_EQ(measures().y, zoomed.y);
}

} // namespace
