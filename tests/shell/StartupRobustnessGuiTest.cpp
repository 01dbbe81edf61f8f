// The program under load and hostile starts: signals, no display, a busy or stopped instance, floods.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "support/TavrilenProgram.h"
#include "support/TestEnvironment.h"
#include "support/TestTrayHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;

pid_t startupRun(const QStringList& arguments, const QStringList& changes = {}, const QString& output = {})
{
    return TavrilenProgram::spawn(TAVRILEN_BINARY, arguments, changes, output);
}

QString startupOutput(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// For a failure message: whether the process runs and where each of its threads waits.
QString startupProcessState(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
        return QString("the program ended, wait status %1").arg(status);
    QStringList threads;
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto read = [&](const char* name) {
            QFile file(tasks + "/" + task + "/" + name);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        };
        threads << read("comm") + " in " + read("wchan");
    }
    return "the program runs; its threads: " + threads.join(", ");
}

class StartupRobustnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Children inherit the fresh home; a crash must not leave a core file behind.
        home = tavrilen::test::useFreshHome();
        const struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        ASSERT_TRUE(tray.start());
    }

    void TearDown() override
    {
        if (program > 0 && TavrilenProgram::waitForProcess(program, 0) == -1) {
            ::kill(program, SIGKILL);
            TavrilenProgram::waitForProcess(program, 5000);
        }
    }

    // Starts the program and waits for its tray item; the item's bus name.
    QString startInTray(const QStringList& changes = {}, const QString& output = {})
    {
        const int seen = tray.registrations().size();
        program = startupRun({}, changes, output);
        if (program <= 0)
            return {};
        const TestTrayHost::Registration item = tray.waitForItem(20000, seen);
        if (item.service.isEmpty())
            startFailure = startupProcessState(program);
        return item.service;
    }

    // Why the last start gave no tray item: what its threads wait in, or how it ended.
    QString startFailure;

    QString home;
    TestTrayHost tray;
    pid_t program = -1;
};

int startupUnknownActions(const QString& name)
{
    int count = 0;
    for (const QJsonValue& entry : TavrilenProgram::log("error.log")) {
        const QJsonObject object = entry.toObject();
        count += object.value("Name").toString() == "Unknown action"
                 && object.value("Reason").toString() == QString("no command is named \"%1\"").arg(name);
    }
    return count;
}

TEST_F(StartupRobustnessTest, TermIntAndHupEndTheProgramThroughItsQuitKeepingTheLastActivities)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QFile::remove(TRFolders::stateDir() + "/activity.log");
        ASSERT_FALSE(startInTray().isEmpty());
        ASSERT_EQ(::kill(program, signal), 0); // within the seconds activities wait for their write
        const int status = TavrilenProgram::waitForProcess(program, 10000);
        ASSERT_NE(status, -1) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        const QStringList activities = TavrilenProgram::logNames("activity.log");
        EXPECT_TRUE(activities.contains("Preparations finished")) << activities.join(", ").toStdString();
        EXPECT_TRUE(activities.contains("Application start"));
    }
}

TEST_F(StartupRobustnessTest, WithoutAnXServerTheProgramSaysSoAndEndsWithoutACrash)
{
    for (const QStringList& changes : {QStringList{"DISPLAY"}, QStringList{"DISPLAY=:4242"}}) {
        SCOPED_TRACE(changes.join(" ").toStdString());
        const QString output = home + "/output.txt";
        program = startupRun({}, changes, output);
        const int status = TavrilenProgram::waitForProcess(program, 10000);
        ASSERT_NE(status, -1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
        EXPECT_TRUE(startupOutput(output).contains("Tavrilen needs an X11 session"))
            << startupOutput(output).toStdString();
        EXPECT_FALSE(QFileInfo(TRFolders::stateDir() + "/crash-records").size() > 0);
    }
    // The help and the version need no display, and start nothing.
    const QString output = home + "/help.txt";
    program = startupRun({"--help"}, {"DISPLAY"}, output);
    int status = TavrilenProgram::waitForProcess(program, 10000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_TRUE(startupOutput(output).startsWith("Usage: tavrilen")) << startupOutput(output).toStdString();
    // Every name "--action" runs is listed: the menu's commands and the hot keys'.
    for (const char* name : {"  Capture Area\n", "  Upload from Clipboard\n", "  Quit\n", "  Capture Frozen Area\n"})
        EXPECT_TRUE(startupOutput(output).contains(name)) << name;
    program = startupRun({"--version"}, {"DISPLAY"}, output);
    status = TavrilenProgram::waitForProcess(program, 10000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(startupOutput(output), QString("Tavrilen %1\n").arg(TAVRILEN_VERSION));
}

TEST_F(StartupRobustnessTest, TheHelpIsPrintedNotHandedToTheRunningProgramAndHotKeysAreQuietUnlessAskedFor)
{
    const QString output = home + "/program.txt";
    ASSERT_FALSE(startInTray({"QT_LOGGING_RULES"}, output).isEmpty());
    const QString help = home + "/help.txt";
    const pid_t later = startupRun({"--help"}, {}, help);
    const int status = TavrilenProgram::waitForProcess(later, 10000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_TRUE(startupOutput(help).contains("--action")) << startupOutput(help).toStdString();
    // The running program hears nothing of it.
    const pid_t marker = startupRun({"--action", "After Help"});
    EXPECT_EQ(TavrilenProgram::waitForProcess(marker, 10000), 0);
    ASSERT_TRUE(waitUntil([] { return startupUnknownActions("After Help") == 1; }, 10000));
    EXPECT_FALSE(TavrilenProgram::logNames("error.log").contains("Unknown option"));
    EXPECT_FALSE(startupOutput(output).contains("tavrilen.hotkeys")) << startupOutput(output).toStdString();
    ::kill(program, SIGKILL);
    TavrilenProgram::waitForProcess(program, 5000);

    // Asked for, the registered keys are shown.
    ASSERT_FALSE(startInTray({"QT_LOGGING_RULES=tavrilen.hotkeys.info=true"}, output).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return startupOutput(output).contains("tavrilen.hotkeys"); }, 10000))
        << startupOutput(output).toStdString();
}

TEST_F(StartupRobustnessTest, ABusyProgramIsNeverReplacedAndWhatItDidNotTakeIsNeverCarriedOut)
{
    ASSERT_FALSE(startInTray().isEmpty());
    const int registered = tray.registrations().size();
    // Stopped, with its queue full of connections nobody serves.
    ASSERT_EQ(::kill(program, SIGSTOP), 0);
    const QByteArray socketPath = QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/Tavrilen/instance");
    std::vector<int> flood;
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            continue;
        }
        flood.push_back(fd);
    }
    ASSERT_FALSE(flood.empty());

    const pid_t later = startupRun({"--action", "While Stopped"});
    const int status = TavrilenProgram::waitForProcess(later, 20000);
    if (status == -1)
        ::kill(later, SIGKILL); // a second program
    ASSERT_NE(status, -1) << "the later start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
    EXPECT_EQ(tray.registrations().size(), registered); // no second program

    for (int fd : flood)
        ::close(fd);
    ASSERT_EQ(::kill(program, SIGCONT), 0);
    const pid_t next = startupRun({"--action", "After Stop"});
    EXPECT_EQ(TavrilenProgram::waitForProcess(next, 20000), 0);
    ASSERT_TRUE(waitUntil([] { return startupUnknownActions("After Stop") == 1; }, 10000));
    EXPECT_EQ(startupUnknownActions("While Stopped"), 0) << "reported as not handed over, yet carried out";
    EXPECT_EQ(tray.registrations().size(), registered);
}

TEST_F(StartupRobustnessTest, TwentyThousandUnknownActionsAreLoggedWithoutStallingTheProgram)
{
    ASSERT_FALSE(startInTray().isEmpty());
    QStringList arguments;
    for (int i = 0; i < 20000; ++i)
        arguments << "--action"
                  << "Nothing";
    const pid_t later = startupRun(arguments);
    EXPECT_EQ(TavrilenProgram::waitForProcess(later, 20000), 0);
    const pid_t next = startupRun({"--action", "Still Here"});
    EXPECT_EQ(TavrilenProgram::waitForProcess(next, 20000), 0);
    // The last action is taken after all the others. Writing the whole log for each of them took
    // 82 s; the bound is generous.
    ASSERT_TRUE(waitUntil([] { return startupUnknownActions("Still Here") == 1; }, 60000));
    // The log keeps its newest entries only.
    EXPECT_EQ(startupUnknownActions("Nothing"), TRLogManager::maxKeptEntries - 1);
}

} // namespace
