// The shipped program against a hostile user: odd files, odd environments, signals at bad
// moments, idle peers on its socket. Each case starts the real binary in the test's desktop.
#include "foundation/TRFolders.h"
#include "platform/TRInstanceChannel.h"
#include "support/DragSource.h"
#include "support/EventWaits.h"
#include "support/PointerDrag.h"
#include "support/ProgramFixture.h"
#include "support/TestMovies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace robustness_smoke {

using tavrilen::test::DragSource;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class RobustnessSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Runs a start that is not the program (another instance runs, or it refuses to start) with
    // the environment changes; its wait status (-1: still running after the time) and its output.
    std::pair<int, QString> runAside(const QStringList& arguments, const QStringList& environment = {},
                                     int timeoutMs = 10000) const
    {
        const QString output = home + "/aside.out";
        const pid_t pid = TavrilenProgram::spawn(QStringLiteral(TAVRILEN_BINARY), arguments, environment, output);
        if (pid <= 0)
            return {-1, {}};
        const int status = TavrilenProgram::waitForProcess(pid, timeoutMs);
        if (status == -1) {
            ::kill(pid, SIGKILL);
            TavrilenProgram::waitForProcess(pid, 5000);
        }
        return {status, readAll(output)};
    }
};

TEST_F(RobustnessSmokeTest, AnotherPlatformNamedRunsOnTheXServerAndWithoutOneTheUserReadsWhy)
{
    // The Wayland plug-in would abort the program: where the X server answers, the program runs on it.
    program.setExtraEnvironment({"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0"});
    startInTray();
    EXPECT_TRUE(program.quitFromMenu());
    // Without an X server, whatever platform is named: a message and status 1, no abort.
    for (const QString& platform : {QStringLiteral("wayland"), QStringLiteral("offscreen"), QStringLiteral("xcb")}) {
        const auto [status, output] = runAside({}, {"QT_QPA_PLATFORM=" + platform, "WAYLAND_DISPLAY=wayland-0", "DISPLAY"});
        ASSERT_NE(status, -1) << platform.toStdString();
        EXPECT_TRUE(WIFEXITED(status)) << platform.toStdString() << " ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1) << platform.toStdString();
        EXPECT_TRUE(output.contains("DISPLAY")) << output.toStdString();
        EXPECT_FALSE(output.contains("Reinstalling")) << output.toStdString();
    }
}


TEST_F(RobustnessSmokeTest, TheStartRemovesTheTemporariesAKilledWriteLeftAndNothingElse)
{
    const QString state = TRFolders::stateDir();
    ASSERT_TRUE(QDir().mkpath(state));
    const auto make = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("half a file") > 0;
    };
    const QStringList stale{state + "/.tavrilen-a1B2c3D4e5F6.part", state + "/.tavrilen-ZZZZZZZZZZZZ.part"};
    // Names that only look alike are the user's or another program's.
    const QStringList kept{state + "/.tavrilen-short.part", state + "/tavrilen-a1B2c3D4e5F6.part",
                           state + "/.tavrilen-a1B2c3D4e5F6.part.keep"};
    for (const QString& path : stale + kept)
        ASSERT_TRUE(make(path)) << path.toStdString();
    startInTray();
    for (const QString& path : stale)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RobustnessSmokeTest, IdleConnectionsOnTheProgramsSocketDoNotKeepALaterStartOut)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    // More peers than the program serves at once connect and say nothing, and stay.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 2 * TRInstanceChannel::maxConnections; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(TRInstanceChannel::defaultSocketPath());
        idle.back()->waitForConnected(1000);
    }
    const int status = program.runOnce({"--action", "Capture Fullscreen"});
    ASSERT_NE(status, -1) << "the later start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1);
    // Those that never spoke were hung up on.
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(idle.begin(), idle.end(), [](const auto& socket) {
                if (socket->state() != QLocalSocket::UnconnectedState)
                    socket->waitForDisconnected(1);
                return socket->state() == QLocalSocket::UnconnectedState;
            });
        },
        5000));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(RobustnessSmokeTest, AFifoIsRefusedWithAMessageAndTheProgramGoesOn)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    const QString fifo = home + "/shot.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    startInTray();
    // Handed over on the command line: refused, the user told, the start's status says so.
    const auto [status, output] = runAside({fifo});
    ASSERT_NE(status, -1) << "the later start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << output.toStdString();
    EXPECT_TRUE(notices.waitFor("is not a regular file")) << notices.describe().toStdString();
    // Still answering: a later start's command runs, nobody having written to the FIFO.
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1);

    // Dropped on the drop zone's editor row: the same.
    notices.clear();
    DragSource source([&] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(fifo)});
        return data;
    });
    ASSERT_TRUE(source.showOnScreen());
    ASSERT_TRUE(program.clickMenuItem("Drop Zone…"));
    const auto zone = program.waitForWindow("Drop Zone");
    ASSERT_TRUE(zone.has_value()) << "no drop zone";
    const QPoint from = source.mapToGlobal(QPoint(80, 60));
    const QPoint editorRow = zone->geometry.topLeft() + QPoint(60, 14);
    ASSERT_TRUE(tavrilen::test::dragWithPointer(
        {from, from + QPoint(20, 20), editorRow - QPoint(5, 0), editorRow}));
    EXPECT_TRUE(notices.waitFor("is not a regular file")) << notices.describe().toStdString();
    // A signal is still heard: the program ends through its Quit.
    ASSERT_TRUE(program.signal(SIGTERM));
    const int ended = program.waitForExit(5000);
    EXPECT_TRUE(ended != -1 && WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << ended;
}

TEST_F(RobustnessSmokeTest, BadCommandLinesAndFilesAreToldAndInTheStartsStatus)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(home + "/fine.png", "PNG"));
    {
        QFile notes(home + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Not a picture, only words.\n");
    }
    startInTray();
    struct Case {
        QStringList arguments;
        int exitCode;
        QString notice; // none: nothing for the running program to tell
        QString output; // on the start's standard error
    };
    const std::vector<Case> cases{
        {{"--delay", "3000"}, 2, {}, "--help"},
        {{"--action"}, 2, {}, "--help"},
        {{"-x"}, 2, {}, "--help"},
        {{"gui"}, 1, "There is no file \"" + QDir::currentPath() + "/gui\"", "There is no file"},
        {{home + "/nope.png"}, 1, "There is no file \"" + home + "/nope.png\"", "There is no file"},
        {{home + "/notes.txt"}, 1, "is not an image Tavrilen can open", "is not an image"},
        {{"--upload", home + "/missing"}, 1, "There is no file \"" + home + "/missing\"", "There is no file"},
        {{home}, 1, "is not a regular file", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        notices.clear();
        const auto [status, output] = runAside(c.arguments);
        ASSERT_NE(status, -1) << "the start did not end";
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << output.toStdString();
        EXPECT_TRUE(output.contains(c.output)) << output.toStdString();
        if (!c.notice.isEmpty()) {
            EXPECT_TRUE(notices.waitFor(c.notice)) << notices.describe().toStdString();
        }
    }
    // A good image is taken, and the start says nothing is wrong.
    const auto [status, output] = runAside({home + "/fine.png"});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
}

// Ended by itself, not by the signal's default action, within the time.
::testing::AssertionResult endsThroughQuit(TavrilenProgram& program, int timeoutMs = 3000)
{
    const int status = program.waitForExit(timeoutMs);
    if (status == -1)
        return ::testing::AssertionFailure() << "still running " << timeoutMs << " ms after the signal";
    if (!WIFEXITED(status))
        return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
    return ::testing::AssertionSuccess();
}

TEST_F(RobustnessSmokeTest, ASignalEndsTheProgramThroughQuitWhateverWindowIsOpen)
{
    {
        QFile notes(home + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Not a picture.\n");
    }
    for (const int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        // The About window refuses its close (it is kept for the next time).
        startInTray();
        ASSERT_TRUE(program.clickMenuItem("About Tavrilen"));
        ASSERT_TRUE(program.waitForWindow("About Tavrilen").has_value());
        // An activity waits a few seconds before it is written: the quit writes it.
        QFile::remove(TRFolders::stateDir() + "/activity.log");
        runAside({home + "/notes.txt"});
        ASSERT_TRUE(program.signal(number));
        ASSERT_TRUE(endsThroughQuit(program));
        EXPECT_TRUE(TavrilenProgram::logNames("activity.log").join('\n').contains("parse this type of file"))
            << TavrilenProgram::logNames("activity.log").join('\n').toStdString();
    }

    // A modal alert at start-up: the settings cannot be saved (a folder where their file goes).
    QFile::remove(TRFolders::defaultsFile());
    ASSERT_TRUE(QDir().mkpath(TRFolders::defaultsFile()));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForWindow("Tavrilen", 20000).has_value()) << "no alert";
    ASSERT_TRUE(program.signal(SIGTERM));
    ASSERT_TRUE(endsThroughQuit(program));
    EXPECT_TRUE(TavrilenProgram::logNames("error.log").contains("Defaults check failed"));
}

TEST_F(RobustnessSmokeTest, TheDragMeStripGoesWithTheEditorAndTheViewer)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}}, {"Advanced", QJsonObject{{"Filename Template", "Strip"}}}}));
    QImage white(240, 160, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(home + "/Strip.png", "PNG"));
    std::vector<std::pair<QString, QString>> owners{{home + "/Strip.png", "Strip"}};
    if (tavrilen::test::TestMovies::available() && tavrilen::test::TestMovies::make(home + "/clip.mp4", 4))
        owners.emplace_back(home + "/clip.mp4", "clip");
    startInTray();
    const auto shown = [this](const QString& name) {
        for (const auto& window : program.windows())
            if (window.name == name)
                return true;
        return false;
    };
    for (const auto& [file, title] : owners) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_EQ(program.runOnce({file}), 0);
        const auto window = program.waitForWindow(title, 15000);
        ASSERT_TRUE(window.has_value());
        ASSERT_TRUE(program.waitForWindow("Drag me").has_value()) << "no strip beside the window";
        // Closed as a user closes it: its Close key.
        ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+w"}), 0);
        ASSERT_TRUE(waitUntil([&] { return !shown(title); }, 10000)) << "the window did not close";
        EXPECT_TRUE(waitUntil([&] { return !shown("Drag me"); }, 5000)) << "the strip stayed";
        // And it does not come back on its own.
        tavrilen::test::runEventsFor(1500);
        EXPECT_FALSE(shown("Drag me"));
    }
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace robustness_smoke

namespace robustness_smoke_strip_restore {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class StripRestoreSmokeTest : public tavrilen::test::ProgramFixture {};

TEST_F(StripRestoreSmokeTest, TheStripLeavesWithAMinimisedWindowAndComesBackWhenItIsRestored)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}}, {"Advanced", QJsonObject{{"Filename Template", "Strip"}}}}));
    QImage white(240, 160, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(home + "/Strip.png", "PNG"));
    std::vector<std::pair<QString, QString>> owners{{home + "/Strip.png", "Strip"}};
    if (tavrilen::test::TestMovies::available() && tavrilen::test::TestMovies::make(home + "/clip.mp4", 4))
        owners.emplace_back(home + "/clip.mp4", "clip");
    startInTray();
    const auto shown = [this](const QString& name) {
        for (const auto& w : program.windows())
            if (w.name == name)
                return true;
        return false;
    };
    for (const auto& [file, title] : owners) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_EQ(program.runOnce({file}), 0);
        const auto window = program.waitForWindow(title, 15000);
        ASSERT_TRUE(window.has_value());
        ASSERT_TRUE(program.waitForWindow("Drag me").has_value()) << "no strip beside the window";
        ASSERT_EQ(QProcess::execute("xdotool", {"windowminimize", "--sync", window->id}), 0);
        EXPECT_TRUE(waitUntil([&] { return !shown("Drag me"); }, 5000)) << "the strip stayed beside a minimised window";
        ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id}), 0);
        ASSERT_TRUE(waitUntil([&] { return shown(title); }, 5000));
        EXPECT_TRUE(waitUntil([&] { return shown("Drag me"); }, 5000)) << "the strip did not come back";
        ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+w"}), 0);
        ASSERT_TRUE(waitUntil([&] { return !shown(title); }, 10000)) << "the window did not close";
        EXPECT_TRUE(waitUntil([&] { return !shown("Drag me"); }, 5000)) << "the strip stayed";
    }
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace robustness_smoke_strip_restore
