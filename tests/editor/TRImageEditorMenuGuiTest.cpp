// The editor's menu bar driven as a user drives it, with the real keyboard and pointer
// (xdotool): its menus, the tool shortcuts, Ctrl+Z and Ctrl+Shift+Z following the engine's undo
// state, and Wipe from the Edit menu.
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorMenu.h"
#include "editor/TRImageEditorWindow.h"
#include "editor/TRVelmoraLogger.h"
#include "foundation/TRLogManager.h"
#include "image/TRImage.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "velmora/Velmora.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace editor_menu_test {

using tavrilen::test::waitUntil;

const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool clickAt(const QPoint& at)
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

class ImageEditorMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(dejaVuSans));
        ASSERT_TRUE(folder.isValid());
        TRSettingsManager::instance().setBtnEditorPrimitive(QStringLiteral("btnEditor_arrow"));
        TRImageEditor::Environment env{
            [] { return QStringList{QString::fromLatin1(dejaVuSans)}; },
            nullptr,
            std::make_shared<TRVelmoraLogger>(TRLogManager::instance()),
            folder.path() + "/last image.png",
            [] { return QStringLiteral("Untitled image"); },
            nullptr,
        };
        env.settings = &TRSettingsManager::instance();
        editor = std::make_unique<TRImageEditor>(std::move(env));
        QImage white(500, 350, QImage::Format_ARGB32);
        white.fill(Qt::white);
        editor->setImage(std::make_shared<TRImage>(white));
        editor->show();
        ASSERT_TRUE(waitUntil([&] { return editor->isVisible() && editor->window().canvas().hasEngine(); }, 10000));
        ASSERT_TRUE(waitUntil([&] { return editor->window().isActiveWindow(); }, 5000));
    }

    velmora::UndoRedoState undoState()
    {
        velmora::UndoRedoState state;
        editor->window().canvas().withEngine([&](velmora::IEditor& e) { state = e.GetUndoRedoState(); });
        return state;
    }
    std::uint32_t tool()
    {
        std::uint32_t number = 0;
        editor->window().canvas().withEngine([&](velmora::IEditor& e) { number = static_cast<std::uint32_t>(e.GetTool()); });
        return number;
    }
    // A drag with the real pointer across the canvas, in canvas points.
    bool drag(const QPoint& from, const QPoint& to)
    {
        TRImageEditorCanvas& canvas = editor->window().canvas();
        const QPoint a = canvas.mapToGlobal(from);
        const QPoint b = canvas.mapToGlobal(to);
        return xdotool({"mousemove", QString::number(a.x()), QString::number(a.y()), "mousedown", "1", "mousemove",
                        QString::number(a.x() + 20), QString::number(a.y() + 20), "mousemove", QString::number(b.x()),
                        QString::number(b.y()), "mouseup", "1"});
    }

    QTemporaryDir folder;
    std::unique_ptr<TRImageEditor> editor;
};

TEST_F(ImageEditorMenuTest, TheWindowHasTheEditorsMenus)
{
    TRImageEditorMenu* menu = editor->window().menu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* item : menu->actions())
        titles << item->text();
    ASSERT_EQ(titles.size(), 6);
    EXPECT_EQ(titles.mid(1), (QStringList{"File", "Edit", "View", "Tools", "Window"}));
    QStringList edit;
    for (QAction* item : menu->editMenuOfBar()->actions())
        edit << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    EXPECT_EQ(edit, (QStringList{"Undo", "Redo", "CopyAndClose", "Wipe", "-", "ChangeTitle", "-", "", "", "", ""}));
    EXPECT_EQ(menu->item("Arrow")->shortcut(), QKeySequence("Ctrl+1"));
    EXPECT_EQ(menu->item("Blur")->shortcut(), QKeySequence("Ctrl+8"));
    EXPECT_EQ(menu->item("Rotate+")->shortcut(), QKeySequence("Ctrl+Alt+Right"));
}

TEST_F(ImageEditorMenuTest, ShortcutsChooseToolsAndFollowTheUndoState)
{
    ASSERT_TRUE(xdotool({"key", "ctrl+4"}));
    ASSERT_TRUE(waitUntil([&] { return tool() == 4; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+2"}));
    ASSERT_TRUE(waitUntil([&] { return tool() == 2; }));

    // Nothing to undo: Ctrl+Z changes nothing.
    ASSERT_TRUE(xdotool({"key", "ctrl+z"}));
    tavrilen::test::runEventsFor(200);
    EXPECT_FALSE(undoState().can_undo);

    ASSERT_TRUE(drag(QPoint(100, 80), QPoint(260, 200)));
    ASSERT_TRUE(waitUntil([&] { return undoState().can_undo; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(waitUntil([&] { return !undoState().can_undo && undoState().can_redo; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+z"}));
    ASSERT_TRUE(waitUntil([&] { return undoState().can_undo && !undoState().can_redo; }));
}

TEST_F(ImageEditorMenuTest, TheViewShortcutsZoom)
{
    const auto width = [this] {
        std::uint32_t shown = 0;
        editor->window().canvas().withEngine(
            [&](velmora::IEditor& e) { shown = e.GetMeasures().content_size.GetWidth(); });
        return shown;
    };
    ASSERT_TRUE(xdotool({"key", "ctrl+0"}));
    ASSERT_TRUE(waitUntil([&] { return width() == 500; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+minus"}));
    ASSERT_TRUE(waitUntil([&] { return width() == 400; })) << width();
    ASSERT_TRUE(xdotool({"key", "ctrl+0"}));
    ASSERT_TRUE(waitUntil([&] { return width() == 500; }));
    // "+" as the keyboard types it (Shift and "="), and "=" alone.
    ASSERT_TRUE(xdotool({"key", "ctrl+plus"}));
    ASSERT_TRUE(waitUntil([&] { return width() == 600; })) << width();
    ASSERT_TRUE(xdotool({"key", "ctrl+equal"}));
    ASSERT_TRUE(waitUntil([&] { return width() == 720; })) << width();
}

TEST_F(ImageEditorMenuTest, WipeFromTheEditMenuClearsEveryShapeInOneCommand)
{
    ASSERT_TRUE(xdotool({"key", "ctrl+2"}));
    ASSERT_TRUE(waitUntil([&] { return tool() == 2; }));
    ASSERT_TRUE(drag(QPoint(80, 60), QPoint(200, 160)));
    ASSERT_TRUE(waitUntil([&] { return undoState().can_undo; }));
    const QImage withOne = editor->image()->bitmap();
    ASSERT_TRUE(drag(QPoint(260, 120), QPoint(380, 220)));
    ASSERT_TRUE(waitUntil([&] { return editor->image()->bitmap() != withOne; }));
    // Two shapes: one undo leaves one.
    editor->toolbarUndo();
    ASSERT_TRUE(undoState().can_undo);
    editor->toolbarRedo();

    TRImageEditorMenu* menu = editor->window().menu();
    QAction* editItem = menu->editMenuOfBar()->menuAction();
    ASSERT_TRUE(clickAt(menu->mapToGlobal(menu->actionGeometry(editItem).center())));
    QMenu* edit = menu->editMenuOfBar();
    ASSERT_TRUE(waitUntil([&] { return edit->isVisible(); }));
    QAction* wipe = menu->item("Wipe");
    ASSERT_TRUE(wipe->isEnabled());
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    tavrilen::test::runEventsFor(300);
    const QRect around = editor->window().frameGeometry().united(edit->geometry());
    QGuiApplication::primaryScreen()
        ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
        .save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/editor-edit-menu.png");
#endif
    ASSERT_TRUE(clickAt(edit->mapToGlobal(edit->actionGeometry(wipe).center())));
    ASSERT_TRUE(waitUntil([&] { return !undoState().can_undo; }));
    EXPECT_TRUE(undoState().can_redo);
    QImage white(500, 350, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(editor->image()->bitmap().convertToFormat(QImage::Format_RGB32), white);
}

} // namespace editor_menu_test
