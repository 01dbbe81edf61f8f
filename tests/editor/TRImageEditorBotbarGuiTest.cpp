// The editor window's bottom bar over the real controller and engine: its buttons choose the
// engine's tool, its slider the width, and it shows the engine's tool, colour and width.
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorWindow.h"
#include "foundation/TRNotificationCenter.h"
#include "image/TRImage.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "widgets/TRColorPickerButton.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TRWidthSlider.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::waitUntil;

class BottomBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TRImageEditor::Environment env{
            [] { return QStringList{QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}; },
            nullptr,
            nullptr,
            folder.path() + "/last image.png",
            [] { return QStringLiteral("Bar"); },
            nullptr,
        };
        env.exports.notifications = &center;
        editor = std::make_unique<TRImageEditor>(std::move(env));
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        editor->setImage(std::make_shared<TRImage>(white));
        editor->show();
        ASSERT_TRUE(waitUntil(
            [&] { return editor->window().canvas().hasEngine() && editor->window().isActiveWindow(); }, 10000));
        ASSERT_NE(editor->window().bottomBar(), nullptr);
    }
    TRImageEditorBotbar& bar() { return *editor->window().bottomBar(); }
    std::uint32_t engineTool()
    {
        std::uint32_t tool = 99;
        editor->window().canvas().withEngine([&](velmora::IEditor& engine) { tool = static_cast<std::uint32_t>(engine.GetTool()); });
        return tool;
    }
    // The titles of the pressed buttons.
    QStringList pressed()
    {
        QStringList titles;
        for (TREditorImageButton* button : bar().buttons())
            if (button->state() == TREditorButton::Pressed)
                titles << button->title();
        return titles;
    }
    static bool clickAt(const QWidget& widget, const QPoint& at)
    {
        const QPoint global = widget.mapToGlobal(at);
        return QProcess::execute("xdotool",
                                 {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"})
               == 0;
    }

    QTemporaryDir folder;
    TRNotificationCenter center;
    std::unique_ptr<TRImageEditor> editor;
};

TEST_F(BottomBarTest, TheBarSitsUnderTheCanvasWithItsControlsInPlace)
{
    TRImageEditorWindow& window = editor->window();
    EXPECT_EQ(bar().height(), 38);
    // Along the window's bottom edge, below the drawn title bar's content.
    EXPECT_EQ(bar().mapTo(&window, QPoint(0, bar().height() - 1)).y(), window.height() - 1);
    EXPECT_EQ(window.canvas().geometry().bottom() + 1, bar().geometry().top());
    EXPECT_EQ(bar().buttons().size(), 11);
    EXPECT_EQ(bar().button("btnEditor_arrow")->geometry(), QRect(168, 7, 32, 25));
    EXPECT_EQ(bar().button("btnEditor_resize")->geometry(), QRect(470, 7, 32, 25));
    EXPECT_EQ(bar().widthSlider().geometry(), QRect(47, 6, 114, 27));
    // The external editor keeps to the right edge as the window widens.
    TREditorImageButton* external = bar().button("btnEditor_externEditor");
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->geometry().right(), bar().width() - 9);
    window.resize(window.width() + 100, window.height());
    ASSERT_TRUE(waitUntil([&] { return external->geometry().right() == bar().width() - 9; }, 5000));
    EXPECT_EQ(bar().button("btnEditor_blur")->x(), 406);
}

TEST_F(BottomBarTest, ToolButtonsChooseTheEnginesToolAndOnlyTheChosenOneStaysPressed)
{
    // The new engine's tool (the arrow) shows at once.
    ASSERT_TRUE(waitUntil([&] { return pressed() == QStringList{"btnEditor_arrow"}; }, 5000))
        << pressed().join(", ").toStdString();

    TREditorImageButton* oval = bar().button("btnEditor_oval");
    ASSERT_TRUE(clickAt(*oval, oval->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return engineTool() == 4; }, 5000)) << engineTool();
    EXPECT_EQ(pressed(), QStringList{"btnEditor_oval"});

    // The engine's tool changed elsewhere (a shortcut) shows on the bar.
    editor->toolbarVelmoraToolSet(velmora::Tool::kText);
    EXPECT_TRUE(waitUntil([&] { return pressed() == QStringList{"btnEditor_text"}; }, 5000))
        << pressed().join(", ").toStdString();

    EXPECT_TRUE(bar().pressButtonWithTitle("btnEditor_blur"));
    EXPECT_EQ(pressed(), QStringList{"btnEditor_blur"});
    EXPECT_FALSE(bar().pressButtonWithTitle("btnEditor_nothing"));
    EXPECT_EQ(pressed(), QStringList{"btnEditor_blur"});

    // Crop is a mode of its own; the external editor leaves the pressed button as it is.
    TREditorImageButton* crop = bar().button("btnEditor_crop");
    ASSERT_TRUE(clickAt(*crop, crop->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return pressed() == QStringList{"btnEditor_crop"}; }, 5000))
        << pressed().join(", ").toStdString();
}

TEST_F(BottomBarTest, TheSliderSetsTheWidthAndTheBarFollowsTheEnginesColourAndWidth)
{
    // A press right of the track is the widest line.
    TRWidthSlider& slider = bar().widthSlider();
    ASSERT_TRUE(clickAt(slider, QPoint(slider.width() - 4, slider.height() / 2)));
    std::uint16_t width = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            editor->window().canvas().withEngine(
                [&](velmora::IEditor& engine) { width = engine.GetProperties().line_width.GetValue(); });
            return width == 12;
        },
        5000))
        << width;

    editor->toolbarWidthDecrease();
    EXPECT_TRUE(waitUntil([&] { return slider.value() == 10; }, 5000)) << slider.value();
    editor->toolbarColorChosen(QColor(0, 128, 255));
    EXPECT_TRUE(waitUntil([&] { return bar().colorPickerButton().backColor() == QColor(0, 128, 255); }, 5000))
        << bar().colorPickerButton().backColor().name().toStdString();
}

TEST_F(BottomBarTest, TheExternalEditorButtonShowsTheEditorOfTheSettingsAndFollowsAPickAtOnce)
{
    // Two image editors of the desktop, each with an icon of its own colour.
    const auto entry = [&](const QString& name, const QColor& color) {
        QImage icon(32, 32, QImage::Format_RGB32);
        icon.fill(color);
        const QString iconPath = folder.path() + "/" + name + ".png";
        EXPECT_TRUE(icon.save(iconPath));
        const QString path = folder.path() + "/" + name + ".desktop";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("[Desktop Entry]\nType=Application\nName=%1\nExec=true %f\nIcon=%2\n"
                           "MimeType=image/png;\n")
                       .arg(name, iconPath)
                       .toUtf8());
        return path;
    };
    const QString red = entry("Red paint", QColor(220, 20, 20));
    const QString blue = entry("Blue paint", QColor(20, 40, 220));
    TRSettingsManager& settings = TRSettingsManager::instance();
    const QString before = settings.externalEditorBundleName();
    TREditorImageButton* external = bar().button("btnEditor_externEditor");
    ASSERT_NE(external, nullptr);
    const auto shows = [&](const QColor& color) {
        const QImage shown = external->grab().toImage();
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        return std::abs(middle.red() - color.red()) + std::abs(middle.green() - color.green())
                   + std::abs(middle.blue() - color.blue())
               < 60;
    };

    // The next image the editor is given shows the editor of the settings.
    settings.setExternalEditorBundleName(red);
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    editor->setImage(std::make_shared<TRImage>(white));
    EXPECT_TRUE(waitUntil([&] { return shows(QColor(220, 20, 20)); }, 5000));

    // Another one picked in the preferences shows at once, in the open window.
    settings.setExternalEditorBundleName(blue);
    center.post(TRNotificationName::changeExternalEditor);
    EXPECT_TRUE(waitUntil([&] { return shows(QColor(20, 40, 220)); }, 5000));
    settings.setExternalEditorBundleName(before);
}

} // namespace
