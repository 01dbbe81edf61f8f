// The shipped program in a headless GNOME Wayland session (gnome-shell with its desktop portal):
// the screen's pixels come through the portal's Screenshot, an area is dragged over the still
// picture, and a refused screenshot is told and asked for again.
#include "foundation/TRFolders.h"
#include "support/ErrorLogText.h"
#include "support/EventWaits.h"
#include "support/FailedCaseFiles.h"
#include "support/NotificationWatch.h"
#include "support/PointerDrag.h"
#include "support/SelectionOverlayWait.h"
#include "support/TavrilenProgram.h"
#include "support/TestEnvironment.h"
#include "support/TestTrayHost.h"
#include "support/WaylandDesktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace wayland_capture_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;
using tavrilen::test::WaylandDesktop;

class GnomeWaylandCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (WaylandDesktop::compositor() != QLatin1String("gnome"))
            GTEST_SKIP() << "runs in the headless GNOME session of the wayland label";
        home = tavrilen::test::useFreshHome();
        // Captures are saved, and nothing else is done with them.
        ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}}},
                                                    {"Advanced", QJsonObject{{"Always Save", true}}},
                                                    {"Appearance", QJsonObject{{"Show Startup Tooltip", false}}}}));
        ASSERT_TRUE(WaylandDesktop::setScreenshotPermission("yes"));
        ASSERT_TRUE(notices.start()) << "the notification daemon's calls cannot be watched (dbus-monitor)";
        if (toldAboutShortcuts)
            WaylandDesktop::toldAboutShortcutsBefore();
        ASSERT_TRUE(tray.start()) << "no tray on the session's bus";
        ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
        ASSERT_TRUE(desktop.showPattern()) << "the pattern window did not show";
        screen = QGuiApplication::primaryScreen()->size();
        expected = WaylandDesktop::expectedPattern(screen);
    }

    void TearDown() override
    {
        if (HasFailure() && !home.isEmpty())
            tavrilen::test::keepFilesOfFailedCase(TRFolders::defaultSaveDir(), "captures");
        program.stop();
        desktop.hidePattern();
        WaylandDesktop::setScreenshotPermission("yes");
    }

    static QString errors() { return tavrilen::test::errorLogText(); }
    static QStringList saved(int count, int timeoutMs = 20000)
    {
        return TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", count, timeoutMs);
    }

    QString home;
    // Set by a case that meets the program as on the first start in a Wayland session.
    bool toldAboutShortcuts = true;
    tavrilen::test::NotificationWatch notices;
    TestTrayHost tray;
    TavrilenProgram program{WaylandDesktop::program()};
    WaylandDesktop desktop;
    QSize screen;
    QImage expected;
};

TEST_F(GnomeWaylandCapture, AFullScreenCaptureSavesWhatTheScreenShows)
{
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    const QStringList files = saved(1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    ASSERT_EQ(captured.size(), screen);
    EXPECT_EQ(WaylandDesktop::differingPixels(captured, expected, {}), 0) << files[0].toStdString();
}

TEST_F(GnomeWaylandCapture, AnAreaDraggedOverTheStillPictureSavesExactlyThatRectangle)
{
    ASSERT_EQ(program.runOnce({"--action", "Capture Area"}), 0);
    // The selection opens over the picture the desktop gave.
    ASSERT_TRUE(tavrilen::test::waitForSelectionOverlay(program, screen))
        << "no selection overlay; errors: " << errors().toStdString();
    // Across the quadrants and into the white square, as a user drags.
    const QPoint from(300, 200);
    const QPoint to(700, 420);
    ASSERT_TRUE(tavrilen::test::dragWithPointer({from, QPoint(450, 300), to}));
    const QStringList files = saved(1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    // Both corners are inside the selection.
    const QRect area(from, to);
    ASSERT_EQ(captured.size(), area.size());
    EXPECT_EQ(WaylandDesktop::differingPixels(captured, expected.copy(area), area.topLeft()), 0)
        << files[0].toStdString();

    // The previous area again: the same rectangle of a new picture of the screen.
    ASSERT_EQ(program.runOnce({"--action", "Capture previous area"}), 0);
    const QStringList both = saved(2);
    ASSERT_EQ(both.size(), 2) << "errors: " << errors().toStdString();
    const QImage again(both[1] == files[0] ? both[0] : both[1]);
    ASSERT_EQ(again.size(), area.size());
    EXPECT_EQ(WaylandDesktop::differingPixels(again, expected.copy(area), area.topLeft()), 0);
}

TEST_F(GnomeWaylandCapture, ACaptureOpensInTheEditor)
{
    program.stop();
    // The first of the after-capture choices: the editor, with the capture kept as the last image.
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Appearance", QJsonObject{{"Show Startup Tooltip", false}}}}));
    ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    std::optional<TavrilenProgram::Window> editor;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const TavrilenProgram::Window& window : program.windows())
                if (window.name.startsWith("Tavrilen 2"))
                    editor = window;
            return editor.has_value();
        },
        20000))
        << "no editor window; errors: " << errors().toStdString();
    // The editor keeps its image in its own format (JPEG by default): the pattern, give or take
    // what the compression shifts.
    const QString last = TRFolders::stateDir() + "/last image.png";
    ASSERT_TRUE(waitUntil([&] { return QImage(last).size() == screen; }, 10000));
    EXPECT_EQ(WaylandDesktop::patternMismatches(QImage(last)), QStringList());
}

TEST_F(GnomeWaylandCapture, ADelayedCaptureSavesTheScreenOnceTheCountdownIsOver)
{
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen Delayed"}), 0);
    // Nothing before the countdown's end; ten seconds after the request, the picture.
    tavrilen::test::runEventsFor(3000);
    EXPECT_TRUE(QDir(TRFolders::defaultSaveDir()).entryList({"*.png"}, QDir::Files).isEmpty());
    const QStringList files = saved(1, 30000);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    ASSERT_EQ(captured.size(), screen);
    // The countdown window has gone before the picture is taken.
    EXPECT_EQ(WaylandDesktop::differingPixels(captured, expected, {}), 0) << files[0].toStdString();
}

TEST_F(GnomeWaylandCapture, ARefusedScreenshotIsToldAndTakenOnceAllowed)
{
    ASSERT_TRUE(WaylandDesktop::setScreenshotPermission("no"));
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    const auto asking = program.waitForWindow("Allow Tavrilen to take screenshots", 20000);
    ASSERT_TRUE(asking.has_value()) << "errors: " << errors().toStdString();
    EXPECT_TRUE(errors().contains("The desktop refused the screenshot")) << errors().toStdString();
    EXPECT_TRUE(QDir(TRFolders::defaultSaveDir()).entryList({"*.png"}, QDir::Files).isEmpty());

    // The user allows it in the desktop and answers the program's window: the capture asked for
    // is taken then, without the window in it.
    ASSERT_TRUE(WaylandDesktop::setScreenshotPermission("yes"));
    // The window's client area as the X server has it; the button is in its lower right corner.
    const QRect window = TavrilenProgram::clientArea(asking->id);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(window.right() - 40),
                                            QString::number(window.bottom() - 20), "click", "1"}),
              0);
    const QStringList files = saved(1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    ASSERT_EQ(captured.size(), screen);
    EXPECT_EQ(WaylandDesktop::differingPixels(captured, expected, {}), 0) << files[0].toStdString();
    EXPECT_FALSE(program.waitForWindow("Allow Tavrilen to take screenshots", 100).has_value());
}

class GnomeWaylandFirstStart : public GnomeWaylandCapture {
protected:
    void SetUp() override
    {
        toldAboutShortcuts = false;
        GnomeWaylandCapture::SetUp();
    }
};

TEST_F(GnomeWaylandFirstStart, TellsOnceHowToBindTheDesktopsShortcutsToTheProgramsCommands)
{
    // GNOME has no GlobalShortcuts: the first start says what to bind, a later one does not.
    ASSERT_TRUE(notices.waitFor("tavrilen --action \"Capture Area\"", 20000)) << notices.describe().toStdString();
    program.stop();
    notices.clear();
    ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    ASSERT_EQ(saved(1).size(), 1) << "errors: " << errors().toStdString();
    EXPECT_FALSE(notices.contains("tavrilen --action")) << notices.describe().toStdString();
}

} // namespace wayland_capture_smoke
