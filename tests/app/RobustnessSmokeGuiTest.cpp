// The shipped program against a hostile user: odd files, odd environments, signals at bad
// moments, idle peers on its socket. Each case starts the real binary in the test's desktop.
#include "foundation/TRFolders.h"
#include "platform/TRInstanceChannel.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace {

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

} // namespace
