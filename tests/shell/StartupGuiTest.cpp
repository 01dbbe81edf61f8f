// The program itself, started as a user starts it, in this test's desktop with a tray.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <csignal>

namespace {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;

class StartupTest : public tavrilen::test::ProgramFixture { };

TEST_F(StartupTest, TheProgramAppearsInTheTrayLogsItsStartEmptiesItsTemporaryFolderAndQuitsFromTheMenu)
{
    const QString tmp = TRFolders::tmpDir();
    QDir().mkpath(tmp + "/folder");
    QFile(tmp + "/folder/shot.png").open(QIODevice::WriteOnly);
    QFile(tmp + "/clip.jpg").open(QIODevice::WriteOnly);
    QFile(home + "/keep.txt").open(QIODevice::WriteOnly);
    QFile::link(home + "/keep.txt", tmp + "/link");
    // Files other programs were given stay until they are a week old.
    const QString handedOut = TRFolders::handedOutDir();
    for (const char* folder : {"/recent", "/old"}) {
        QDir().mkpath(handedOut + folder);
        QFile(handedOut + folder + "/shot.png").open(QIODevice::WriteOnly);
    }
    const qint64 eightDaysAgo = QDateTime::currentDateTime().addDays(-8).toSecsSinceEpoch();
    const struct timeval old[2] = {{eightDaysAgo, 0}, {eightDaysAgo, 0}};
    for (const QString& path : {handedOut + "/old/shot.png", handedOut + "/old"})
        ::utimes(QFile::encodeName(path).constData(), old);

    ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
    EXPECT_EQ(TestTrayHost::processOf(program.service()), program.pid());
    EXPECT_TRUE(TestTrayHost::menuLabels(program.service()).contains("Quit"))
        << TestTrayHost::menuLabels(program.service()).join(", ").toStdString();

    // The activity log is written a few seconds after its first entry.
    ASSERT_TRUE(tavrilen::test::waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").contains("Preparations finished"); }, 20000));
    const QStringList activities = TavrilenProgram::logNames("activity.log");
    EXPECT_LT(activities.indexOf("Preparations finished"), activities.indexOf("Application start")); // newest first
    EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(home + "/keep.txt"));
    EXPECT_TRUE(QFile::exists(handedOut + "/recent/shot.png"));
    EXPECT_FALSE(QFile::exists(handedOut + "/old"));

    EXPECT_TRUE(program.quitFromMenu()) << "the program did not quit by itself with status 0";
}

TEST_F(StartupTest, ALaterStartHandsItsCommandToTheRunningProgramAndEnds)
{
    ASSERT_TRUE(program.startInTray(tray));
    const int registered = tray.registrations().size();

    const int status = program.runOnce({"--action", "No Such Command"});
    ASSERT_NE(status, -1) << "the later start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The running program got the command (and knows no such one). The server-notice checks
    // of the start log their own errors, before or after it.
    const auto commandError = [] {
        for (const QJsonValue& entry : TavrilenProgram::log("error.log"))
            if (entry.toObject().value("Reason").toString().contains("No Such Command"))
                return entry.toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !commandError().isEmpty(); }, 10000))
        << QJsonDocument(TavrilenProgram::log("error.log")).toJson().toStdString();
    EXPECT_EQ(commandError().value("Name").toString(), "Unknown action");
    EXPECT_EQ(tray.registrations().size(), registered); // no second tray item
}

TEST_F(StartupTest, AProgramKilledBySegvDiesByThatSignalAndTheNextStartLogsTheCrash)
{
    ASSERT_TRUE(program.startInTray(tray));
    ASSERT_TRUE(program.signal(SIGSEGV));
    const int status = program.waitForExit(10000);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(TavrilenProgram::logNames("error.log").contains("SIGSEGV")); // not written in signal context

    ASSERT_TRUE(program.startInTray(tray));
    ASSERT_TRUE(
        tavrilen::test::waitUntil([] { return TavrilenProgram::logNames("error.log").contains("SIGSEGV"); }, 10000));
    const QJsonObject entry
        = TavrilenProgram::log("error.log").at(TavrilenProgram::logNames("error.log").indexOf("SIGSEGV")).toObject();
    EXPECT_EQ(entry.value("Reason").toString(), "Segmentation fault");
    EXPECT_FALSE(entry.value("Call stack").toArray().isEmpty());
}

} // namespace
