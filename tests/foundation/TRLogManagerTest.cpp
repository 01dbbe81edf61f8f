#include "foundation/TRLogManager.h"

#include "foundation/TRSystemScheduler.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using tavrilen::test::ManualScheduler;

namespace {
int fileMode(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tavrilen::test::useFreshHome();
        folder = tavrilen::test::freshHome() + "/logs";
    }

    QJsonArray readFile(const QString& name) const
    {
        QFile file(folder + "/" + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    void writeFile(const QString& name, const QByteArray& content) const
    {
        QDir().mkpath(folder);
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString folder;
    ManualScheduler scheduler;
};
} // namespace

TEST_F(LogManagerTest, ErrorsAreWrittenAtOnceNewestFirstWithEveryField)
{
    TRLogManager log(folder, scheduler);
    log.addError("Upload failed", "timeout", QStringList{"frame 0", "frame 1"}, "upload: 12");
    log.addError(QString(), QString(), std::nullopt, "second: 3");

    const QJsonArray onDisk = readFile("error.log");
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_EQ(onDisk, log.errorLog());
    const QJsonObject newest = onDisk.at(0).toObject();
    EXPECT_EQ(newest.value("Name").toString(), "");
    EXPECT_EQ(newest.value("Reason").toString(), "");
    EXPECT_EQ(newest.value("Call stack").toString(), "Not available");
    EXPECT_EQ(newest.value("Method").toString(), "second: 3");
    const QJsonObject older = onDisk.at(1).toObject();
    EXPECT_EQ(older.value("Name").toString(), "Upload failed");
    EXPECT_EQ(older.value("Reason").toString(), "timeout");
    EXPECT_EQ(older.value("Call stack").toArray(), QJsonArray({"frame 0", "frame 1"}));
    EXPECT_EQ(fileMode(log.errorLogPath()), 0600);
}

TEST_F(LogManagerTest, ActivitiesInQuickSuccessionCauseOneDelayedWrite)
{
    TRLogManager log(folder, scheduler);
    for (int i = 0; i < 10; ++i) {
        log.addActivity(QString("step %1").arg(i), "test: 1");
        scheduler.advance(100ms);
    }
    EXPECT_FALSE(QFile::exists(log.activityLogPath()));
    scheduler.advance(2999ms); // 3.999 s after the first entry
    EXPECT_FALSE(QFile::exists(log.activityLogPath()));
    scheduler.advance(1ms);
    const QJsonArray written = readFile("activity.log");
    ASSERT_EQ(written.size(), 10);
    EXPECT_EQ(written.at(0).toObject().value("Name").toString(), "step 9");
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // The next entry arms a new write.
    log.addActivity("later", "test: 2");
    scheduler.advance(4s);
    EXPECT_EQ(readFile("activity.log").size(), 11);
}

TEST_F(LogManagerTest, FlushActivityWritesNowAndCancelsThePendingWrite)
{
    TRLogManager log(folder, scheduler);
    log.addActivity(QString(), "test: 1");
    EXPECT_TRUE(log.flushActivity());
    EXPECT_EQ(readFile("activity.log").at(0).toObject().value("Name").toString(), "");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(LogManagerTest, LoadingKeepsTheNewest200AndLeavesTheFileUntilTheNextWrite)
{
    QJsonArray entries;
    for (int i = 0; i < 250; ++i)
        entries.append(QJsonObject{{"Name", QString("entry %1").arg(i)}, {"Time", "t"}, {"Method", "m"}});
    const QByteArray original = QJsonDocument(entries).toJson();
    writeFile("activity.log", original);

    TRLogManager log(folder, scheduler);
    ASSERT_EQ(log.activityLog().size(), 200);
    EXPECT_EQ(log.activityLog().first().toObject().value("Name").toString(), "entry 0");
    EXPECT_EQ(log.activityLog().last().toObject().value("Name").toString(), "entry 199");
    EXPECT_EQ(readFile("activity.log").size(), 250);
    log.addActivity("new", "m");
    log.flushActivity();
    EXPECT_EQ(readFile("activity.log").size(), 201);
}

TEST_F(LogManagerTest, OlderTextLogsAreConverted)
{
    writeFile("error.log", "[2024.05.01 10:00:00]  first thing\n"
                           "too short\n"
                           "[not a date at all]  skipped\n"
                           "[2024.05.02 11:30:00]  second thing\n");
    TRLogManager log(folder, scheduler);
    const QJsonArray entries = log.errorLog();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).toObject().value("Name").toString(), "second thing");
    EXPECT_EQ(entries.at(1).toObject().value("Name").toString(), "first thing");
    EXPECT_TRUE(entries.at(0).toObject().value("Time").toString().startsWith("2024.05.02 11:30:00 "));
}

TEST_F(LogManagerTest, UnreadableLogIsMovedAsideNeverOverwritten)
{
    const QByteArray garbage = R"({"a JSON object": "not a log"})";
    writeFile("error.log", garbage);
    TRLogManager log(folder, scheduler);
    EXPECT_TRUE(log.errorLog().isEmpty());
    log.addError("fresh", "r", std::nullopt, "m");

    const QStringList aside = QDir(folder).entryList({"error.log.bad-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
    EXPECT_EQ(readFile("error.log").size(), 1);
}

TEST_F(LogManagerTest, FailedWriteKeepsTheListAndTheNextWriteTriesAgain)
{
    writeFile("placeholder", "");
    const QString blocked = folder + "/blocked";
    writeFile("blocked", "a file where the log folder should be");
    TRLogManager log(blocked, scheduler);
    log.addError("first", "r", std::nullopt, "m");
    EXPECT_FALSE(log.flushError());
    EXPECT_EQ(log.errorLog().size(), 1);

    QFile::remove(blocked);
    log.addError("second", "r", std::nullopt, "m");
    QFile file(blocked + "/error.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array().size(), 2);
}

TEST_F(LogManagerTest, TimeUsesTheEntryFormatWithZoneOffsetAndName)
{
    TRLogManager log(folder, scheduler);
    const QString text = log.time();
    static const QRegularExpression format(R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} GMT([+-]\d{2}:\d{2})? \(.+\)$)");
    EXPECT_TRUE(format.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.startsWith(scheduler.now().toString("yyyy.MM.dd HH:mm:ss")));
}

TEST_F(LogManagerTest, TheZonePartIsTakenFromTheCacheOnceICUHasWrittenIt)
{
    const QString first = TRLogManager(folder, scheduler).time();
    EXPECT_EQ(first, TRLogManager::formatTime(scheduler.now()));
    ASSERT_TRUE(QFile::exists(folder + "/zone-names.json"));

    // A later run reads the zone part from the cache: the same text, without ICU.
    EXPECT_EQ(TRLogManager(folder, scheduler).time(), first);
    QFile cache(folder + "/zone-names.json");
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    QJsonObject stored = QJsonDocument::fromJson(cache.readAll()).object();
    cache.close();
    ASSERT_EQ(stored.size(), 1);
    stored.insert(stored.keys().first(), "GMT+99:00 (Test Time)");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cache.write(QJsonDocument(stored).toJson());
    cache.close();
    TRLogManager later(folder, scheduler);
    EXPECT_EQ(later.time(), scheduler.now().toString("yyyy.MM.dd HH:mm:ss") + " GMT+99:00 (Test Time)");
    later.addError("e", "r", std::nullopt, "m", scheduler.now().addSecs(-60));
    EXPECT_EQ(later.errorLog().at(0).toObject().value("Time").toString(),
              scheduler.now().addSecs(-60).toString("yyyy.MM.dd HH:mm:ss") + " GMT+99:00 (Test Time)");
}

TEST(LogManagerThreads, ActivityFromWorkerIsWrittenOnTheMainThreadLater)
{
    tavrilen::test::useFreshHome();
    const QString folder = tavrilen::test::freshHome() + "/logs";
    TRSystemScheduler clock;
    TRLogManager log(folder, clock);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < 50; ++i)
            log.addActivity(QString("worker %1").arg(i), "worker: 1");
    }));
    worker->start();
    for (int i = 0; i < 50; ++i)
        log.addActivity(QString("main %1").arg(i), "main: 1");
    worker->wait();
    EXPECT_EQ(log.activityLog().size(), 100);
    EXPECT_FALSE(QFile::exists(log.activityLogPath()));
    tavrilen::test::waitUntil([&] { return QFile::exists(log.activityLogPath()); }, 10000);
    QFile file(log.activityLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array().size(), 100);
}
