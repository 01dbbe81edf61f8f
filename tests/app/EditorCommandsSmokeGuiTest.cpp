// The editor's commands in the shipped program: a capture opened in the editor, a tool chosen
// by its shortcut, a shape drawn with the pointer, and Ctrl+Z and Ctrl+Shift+Z taking it away
// and bringing it back, as the window's pixels show.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <sys/wait.h>

namespace editor_commands_smoke_test {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorCommandsSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QImage shot(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Pixels of the area that differ clearly from the reference.
    static int changed(const QImage& reference, const QImage& now)
    {
        int count = 0;
        for (int y = 0; y < std::min(reference.height(), now.height()); ++y)
            for (int x = 0; x < std::min(reference.width(), now.width()); ++x) {
                const QColor a = reference.pixelColor(x, y);
                const QColor b = now.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                    ++count;
            }
        return count;
    }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }
};

TEST_F(EditorCommandsSmokeTest, AShapeDrawnWithAToolShortcutGoesWithCtrlZAndComesBackWithCtrlShiftZ)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Smoke draw"}}}}));
    // A plain grey area to capture, so that a drawn shape stands out.
    tavrilen::test::GuiTestWindow under("Plain area", QColor(0x80, 0x80, 0x80), QRect(50, 50, 400, 300));
    ASSERT_TRUE(under.showAndWait());
    startInTray();

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitUntil(
        [this] {
            for (const auto& window : program.windows())
                if (window.geometry == QGuiApplication::primaryScreen()->geometry())
                    return true;
            return false;
        },
        10000));
    ASSERT_TRUE(xdotool({"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180", "mousemove", "350",
                         "300", "mouseup", "1"}));
    const auto editor = program.waitForWindow("Smoke draw");
    ASSERT_TRUE(editor.has_value()) << "no editor window";
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", editor->id}));

    // The capture about the middle of the window, as it is before anything is drawn.
    const QRect middle(editor->geometry.center() - QPoint(100, 60), QSize(200, 120));
    QImage before;
    ASSERT_TRUE(waitUntil(
        [&] {
            before = shot(middle);
            return before.pixelColor(100, 60) == QColor(0x80, 0x80, 0x80);
        },
        5000))
        << before.pixelColor(100, 60).name().toStdString();

    // Ctrl+2 is the rectangle; a drag inside the capture draws one.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+2"));
    const QPoint from = middle.topLeft() + QPoint(40, 30);
    const QPoint to = middle.topLeft() + QPoint(160, 90);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                         "mousemove", QString::number(from.x() + 30), QString::number(from.y() + 20), "mousemove",
                         QString::number(to.x()), QString::number(to.y()), "mouseup", "1"}));
    QImage drawn;
    ASSERT_TRUE(waitUntil(
        [&] {
            drawn = shot(middle);
            return changed(before, drawn) > 200;
        },
        5000))
        << "no shape appeared: " << changed(before, drawn) << " pixels changed";
    // A rectangle's outline: its corner is drawn, its inside left as it was.
    EXPECT_EQ(drawn.pixelColor(100, 60), QColor(0x80, 0x80, 0x80));
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    shot(editor->geometry).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-drawn.png");
#endif

    // Undo takes it away.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+z"));
    QImage undone;
    ASSERT_TRUE(waitUntil(
        [&] {
            undone = shot(middle);
            return changed(before, undone) < 20;
        },
        5000))
        << changed(before, undone) << " pixels still differ";

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+shift+z"));
    QImage redone;
    EXPECT_TRUE(waitUntil(
        [&] {
            redone = shot(middle);
            return changed(before, redone) > 200;
        },
        5000))
        << "the shape did not come back";
    EXPECT_TRUE(program.quitFromMenu());
}

// The editor window's application menu runs the program's own commands: its Quit (Ctrl+Q) ends
// the program as the tray's Quit does.
TEST_F(EditorCommandsSmokeTest, TheEditorMenusQuitEndsTheProgram)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Smoke quit"}}}}));
    tavrilen::test::GuiTestWindow under("Plain area", QColor(0x80, 0x80, 0x80), QRect(50, 50, 400, 300));
    ASSERT_TRUE(under.showAndWait());
    startInTray();

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitUntil(
        [this] {
            for (const auto& window : program.windows())
                if (window.geometry == QGuiApplication::primaryScreen()->geometry())
                    return true;
            return false;
        },
        10000));
    ASSERT_TRUE(xdotool({"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180", "mousemove", "350",
                         "300", "mouseup", "1"}));
    const auto editor = program.waitForWindow("Smoke quit");
    ASSERT_TRUE(editor.has_value()) << "no editor window";
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", editor->id}));

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+q"));
    const int status = program.waitForExit(15000);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace editor_commands_smoke_test
