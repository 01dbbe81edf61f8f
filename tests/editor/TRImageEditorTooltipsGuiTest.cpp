// The tooltips of the editor's bars: which controls report the pointer, where the box
// opens and what it says, that its timers run on the interface thread, and the string tables
// behind it.
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorTooltips.h"
#include "editor/TRImageEditorTopbar.h"
#include "editor/TRImageEditorWindow.h"
#include "image/TRImage.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "widgets/TRColorPickerButton.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TRImageEditorTooltip.h"
#include "widgets/TRWidthSlider.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

namespace editor_tooltips_test {

using tavrilen::test::waitUntil;

void enter(QWidget* control)
{
    QEnterEvent event(QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)), control->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(control, &event);
}

void leave(QWidget* control)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(control, &event);
}

// The editor as the program makes it: its bottom bar reports to its tooltips.
class BottomBarTooltipsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TRSettingsManager::instance().appearance()->setShowTooltipsAtEditor(true);
        TRImageEditor::Environment env{
            [] { return QStringList{QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}; },
            nullptr,
            nullptr,
            folder.path() + "/last image.png",
            [] { return QStringLiteral("Tips"); },
            nullptr,
        };
        env.exports.settings = &TRSettingsManager::instance();
        editor = std::make_unique<TRImageEditor>(std::move(env));
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        editor->setImage(std::make_shared<TRImage>(white));
        editor->show();
        ASSERT_TRUE(waitUntil([&] { return editor->window().canvas().hasEngine() && editor->isVisible(); }, 10000));
        // Framed by the window manager, so that the window's place on the screen is known.
        ASSERT_TRUE(waitUntil(
            [&] { return editor->window().windowHandle() && editor->window().windowHandle()->isExposed(); }, 5000));
        tavrilen::test::runEventsFor(500);
        bar = editor->window().bottomBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(editor->tooltips(), nullptr);
    }
    TRImageEditorTooltips& tips() { return *editor->tooltips(); }

    QTemporaryDir folder;
    std::unique_ptr<TRImageEditor> editor;
    TRImageEditorBotbar* bar = nullptr;
};

TEST_F(BottomBarTooltipsTest, RestingOnAToolShowsItsTextsAboveTheBarAtTheButtonsLeftEdge)
{
    TREditorImageButton* arrow = bar->button("btnEditor_arrow");
    ASSERT_NE(arrow, nullptr);
    enter(arrow);
    // The delay runs on the interface thread: however long it waits, nothing shows until that
    // thread's event loop turns.
    QThread::msleep(TRImageEditorTooltips::showDelayMs + 200);
    EXPECT_FALSE(tips().isTooltipVisible());
    ASSERT_TRUE(waitUntil([&] { return tips().isTooltipVisible(); }, 2000));
    const TRImageEditorTooltip& box = tips().tooltip();
    EXPECT_EQ(box.windowTitle(), "Arrow");
    const QPoint barTop = bar->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(box.geometry().left(), arrow->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(box.geometry().top() + box.height(), barTop.y());

    // On to the external-editor button at once, without the delay.
    leave(arrow);
    TREditorImageButton* external = bar->button("btnEditor_externEditor");
    ASSERT_NE(external, nullptr);
    enter(external);
    EXPECT_TRUE(tips().isTooltipVisible());
    EXPECT_EQ(box.windowTitle(), "External editor");
    EXPECT_EQ(box.geometry().left(), external->mapToGlobal(QPoint(0, 0)).x());
    leave(external);
    ASSERT_TRUE(waitUntil([&] { return !tips().isTooltipVisible(); }, 2000));
}

TEST_F(BottomBarTooltipsTest, EveryToolReportsThePointerButTheSwatchAndTheSliderDoNot)
{
    ASSERT_EQ(bar->buttons().size(), 11);
    for (TREditorImageButton* button : bar->buttons()) {
        SCOPED_TRACE(button->title().toStdString());
        enter(button);
        ASSERT_TRUE(waitUntil([&] { return tips().isTooltipVisible(); }, 2000));
        const auto texts = TRImageEditorTooltips::texts(button->title(), false, 0);
        // A text of the table, not its key.
        EXPECT_EQ(tips().tooltip().windowTitle(), texts.first);
        EXPECT_NE(texts.first, button->title() + "Title");
        EXPECT_NE(texts.second, button->title() + "Description");
        leave(button);
        ASSERT_TRUE(waitUntil([&] { return !tips().isTooltipVisible(); }, 2000));
    }
    for (QWidget* quiet :
         {static_cast<QWidget*>(&bar->colorPickerButton()), static_cast<QWidget*>(&bar->widthSlider())}) {
        enter(quiet);
        tavrilen::test::runEventsFor(TRImageEditorTooltips::showDelayMs + 300);
        EXPECT_FALSE(tips().isTooltipVisible());
        leave(quiet);
    }
}

TEST_F(BottomBarTooltipsTest, TheTopBarsUndoRedoAndAddScreenshotOpenTheirTooltipsBelowIt)
{
    TRImageEditorTopbar* top = editor->window().topBar();
    ASSERT_NE(top, nullptr);
    struct Case {
        TREditorButton* button;
        const char* title;
    };
    for (const Case& c : {Case{top->undoButton(), "Undo"}, Case{top->redoButton(), "Redo"},
                          Case{top->addScreenshotButton(), "Add screenshot"}}) {
        SCOPED_TRACE(c.title);
        enter(c.button);
        ASSERT_TRUE(waitUntil([&] { return tips().isTooltipVisible(); }, 2000));
        const TRImageEditorTooltip& box = tips().tooltip();
        EXPECT_EQ(box.windowTitle(), c.title);
        EXPECT_EQ(box.geometry().left(), c.button->mapToGlobal(QPoint(0, 0)).x());
        EXPECT_EQ(box.geometry().top(), top->mapToGlobal(QPoint(0, top->height())).y());
        leave(c.button);
        ASSERT_TRUE(waitUntil([&] { return !tips().isTooltipVisible(); }, 2000));
    }
    // Save and Upload have none.
    enter(top->saveButton());
    tavrilen::test::runEventsFor(TRImageEditorTooltips::showDelayMs + 300);
    EXPECT_FALSE(tips().isTooltipVisible());
    leave(top->saveButton());
}

QJsonObject table(const QString& language)
{
    QFile file(":/strings/" + language + "/ImageEditorTooltips.json");
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

TEST(EditorTooltipTables, EnglishAndRussianHoldTheSameKeysAndTheShareTextsUnderTheirRussianNames)
{
    const QJsonObject en = table("en"), ru = table("ru");
    ASSERT_FALSE(en.isEmpty());
    QStringList english = en.keys(), russian = ru.keys();
    for (const QString& key :
         QStringList{"ОтправитьDescription", "ОтправитьDescriptionComplex", "ОтправитьDescriptionCloud"}) {
        EXPECT_EQ(ru.value(key), ru.value(QString(key).replace("Отправить", "Share"))) << key.toStdString();
        russian.removeOne(key);
    }
    EXPECT_EQ(english, russian);
    // The width's description is left to be blanked.
    EXPECT_FALSE(en.contains("btnEditor_thicknessDescription"));
    for (const QString& subject : QStringList{"btnEditor_undo", "btnEditor_redo", "btnEditor_cam", "btnEditor_eye_show",
                                              "btnEditor_eye_hide", "Share"})
        EXPECT_TRUE(en.contains(subject + "Title")) << subject.toStdString();
}

} // namespace editor_tooltips_test
