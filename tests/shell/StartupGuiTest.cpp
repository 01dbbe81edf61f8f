// The program itself, started as a user starts it, in this test's desktop with a tray.
#include "foundation/TRFolders.h"
#include "support/QtPrinters.h"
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

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <vector>

extern char** environ;

namespace {

using tavrilen::test::TestTrayHost;

pid_t startupRun(const QStringList& arguments)
{
    std::vector<QByteArray> storage{QByteArray(TAVRILEN_BINARY)};
    for (const QString& argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, TAVRILEN_BINARY, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// The wait status of the process, or -1 when it is still running after the timeout.
int startupWaitForExit(pid_t pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    } while (!deadline.hasExpired());
    return -1;
}

bool startupWaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(20);
    }
    return true;
}

QJsonArray startupLog(const QString& name)
{
    QFile file(TRFolders::stateDir() + "/" + name);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
}

QStringList startupNames(const QJsonArray& entries)
{
    QStringList names;
    for (const QJsonValue& entry : entries)
        names << entry.toObject().value("Name").toString();
    return names;
}

class StartupTest : public ::testing::Test {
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
        if (program > 0 && startupWaitForExit(program, 0) == -1) {
            ::kill(program, SIGKILL);
            startupWaitForExit(program, 5000);
        }
    }

    // Starts the program and waits for its tray item; the item's bus name.
    QString startInTray()
    {
        const int seen = tray.registrations().size();
        program = startupRun({});
        if (program <= 0)
            return {};
        const TestTrayHost::Registration item = tray.waitForItem(20000, seen);
        return item.service;
    }

    QString home;
    TestTrayHost tray;
    pid_t program = -1;
};

TEST_F(StartupTest, TheProgramAppearsInTheTrayLogsItsStartEmptiesItsTemporaryFolderAndQuitsFromTheMenu)
{
    const QString tmp = TRFolders::tmpDir();
    QDir().mkpath(tmp + "/folder");
    QFile(tmp + "/folder/shot.png").open(QIODevice::WriteOnly);
    QFile(tmp + "/clip.jpg").open(QIODevice::WriteOnly);
    QFile(home + "/keep.txt").open(QIODevice::WriteOnly);
    QFile::link(home + "/keep.txt", tmp + "/link");

    const QString item = startInTray();
    ASSERT_FALSE(item.isEmpty()) << "no tray item registered";
    EXPECT_EQ(TestTrayHost::processOf(item), program);
    EXPECT_TRUE(TestTrayHost::menuLabels(item).contains("Quit"))
        << TestTrayHost::menuLabels(item).join(", ").toStdString();

    // The activity log is written a few seconds after its first entry.
    ASSERT_TRUE(startupWaitFor(
        [] { return startupNames(startupLog("activity.log")).contains("Preparations finished"); }, 20000));
    const QStringList activities = startupNames(startupLog("activity.log"));
    EXPECT_LT(activities.indexOf("Preparations finished"), activities.indexOf("Application start")); // newest first
    EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(home + "/keep.txt"));

    ASSERT_TRUE(TestTrayHost::clickMenuItem(item, "Quit"));
    const int status = startupWaitForExit(program, 10000);
    ASSERT_NE(status, -1) << "the program did not quit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(StartupTest, ALaterStartHandsItsCommandToTheRunningProgramAndEnds)
{
    ASSERT_FALSE(startInTray().isEmpty());
    const int registered = tray.registrations().size();

    const pid_t later = startupRun({"--action", "No Such Command"});
    const int status = startupWaitForExit(later, 10000);
    ASSERT_NE(status, -1) << "the later start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The running program got the command (and knows no such one).
    ASSERT_TRUE(startupWaitFor(
        [] {
            const QJsonArray errors = startupLog("error.log");
            return !errors.isEmpty() && errors.at(0).toObject().value("Reason").toString().contains("No Such Command");
        },
        10000));
    EXPECT_EQ(startupLog("error.log").at(0).toObject().value("Name").toString(), "Unknown action");
    EXPECT_EQ(tray.registrations().size(), registered); // no second tray item
}

TEST_F(StartupTest, AProgramKilledBySegvDiesByThatSignalAndTheNextStartLogsTheCrash)
{
    ASSERT_FALSE(startInTray().isEmpty());
    ASSERT_EQ(::kill(program, SIGSEGV), 0);
    const int status = startupWaitForExit(program, 10000);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(startupNames(startupLog("error.log")).contains("SIGSEGV")); // not written in signal context

    ASSERT_FALSE(startInTray().isEmpty());
    ASSERT_TRUE(startupWaitFor([] { return startupNames(startupLog("error.log")).contains("SIGSEGV"); }, 10000));
    const QJsonObject entry
        = startupLog("error.log").at(startupNames(startupLog("error.log")).indexOf("SIGSEGV")).toObject();
    EXPECT_EQ(entry.value("Reason").toString(), "Segmentation fault");
    EXPECT_FALSE(entry.value("Call stack").toArray().isEmpty());
}

} // namespace
