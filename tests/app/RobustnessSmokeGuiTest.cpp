// The shipped program against a hostile user: odd files, odd environments, signals at bad
// moments, idle peers on its socket. Each case starts the real binary in the test's desktop.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>

#include <sys/stat.h>
#include <sys/wait.h>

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

} // namespace
