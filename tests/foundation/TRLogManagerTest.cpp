/*
 * Tests the activity and error logs, which are held in memory newest first and written as JSON
 * arrays by the log's own thread. Errors are written at once, activities four seconds after the
 * first one waiting, as measured by the scheduler passed in. Tests of that delay therefore move a
 * ManualScheduler by hand and then wait in real time for the file, while a flush lets them read it
 * straight away. The rest covers loading and converting earlier logs, limits on length, refused
 * writes, the cached zone name and the entries kept for crash handlers.
 */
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

#include <cstring>
#include <utility>

using namespace std::chrono_literals;
using tavrilen::test::ManualScheduler;

namespace {
// Gives the permission bits, or -1 when stat fails, so a missing file cannot pass for one with the
// expected mode.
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

    // A file that is missing or does not parse gives an empty array, which lets waitUntil call
    // this again and again before the first write.
    QJsonArray readFile(const QString& name) const
    {
        QFile file(folder + "/" + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    // Written by the log's own thread: waits until the file holds that many entries.
    bool waitForEntries(const QString& name, qsizetype count) const
    {
        return tavrilen::test::waitUntil([&] { return readFile(name).size() == count; });
    }

    // Tests use this before they make the log, which then finds the file as if an earlier run had
    // left it. A failed ASSERT ends only this helper and not the test that called it.
    void writeFile(const QString& name, const QByteArray& content) const
    {
        QDir().mkpath(folder);
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString folder;
    // Each log is a local of a test body and so is destroyed before the scheduler it works with.
    ManualScheduler scheduler;
};
} // namespace

TEST_F(LogManagerTest, ErrorsAreWrittenAtOnceNewestFirstWithEveryField)
{
    TRLogManager log(folder, scheduler);
    log.addError("Upload failed", "timeout", QStringList{"frame 0", "frame 1"}, "upload: 12");
    // Null strings and no call stack: the fields must still be there, as empty strings and as the
    // text Not available.
    log.addError(QString(), QString(), std::nullopt, "second: 3");

    ASSERT_TRUE(waitForEntries("error.log", 2)); // no clock needs to move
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
    // Only the owner may read or write the log.
    EXPECT_EQ(fileMode(log.errorLogPath()), 0600);
}

TEST_F(LogManagerTest, ActivitiesInQuickSuccessionCauseOneDelayedWrite)
{
    TRLogManager log(folder, scheduler);
    // Ten entries 100 ms apart bring the clock to 1000 ms. The delay runs from the first entry and
    // later ones do not restart it, so the write is due at 4000 ms: 1000 + 2999 is still too
    // early, and 1 ms more sets it off.
    for (int i = 0; i < 10; ++i) {
        log.addActivity(QString("step %1").arg(i), "test: 1");
        scheduler.advance(100ms);
    }
    EXPECT_FALSE(QFile::exists(log.activityLogPath()));
    scheduler.advance(2999ms); // 3.999 s after the first entry
    EXPECT_FALSE(QFile::exists(log.activityLogPath()));
    scheduler.advance(1ms);
    ASSERT_TRUE(waitForEntries("activity.log", 10));
    const QJsonArray written = readFile("activity.log");
    EXPECT_EQ(written.at(0).toObject().value("Name").toString(), "step 9");
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // The next entry arms a new write.
    log.addActivity("later", "test: 2");
    scheduler.advance(4s);
    EXPECT_TRUE(waitForEntries("activity.log", 11));
}

TEST_F(LogManagerTest, FlushActivityWritesNowAndCancelsThePendingWrite)
{
    TRLogManager log(folder, scheduler);
    log.addActivity(QString(), "test: 1");
    // The flush returns once the file is written, so it can be read without waiting, and no timer
    // is left to write it a second time.
    EXPECT_TRUE(log.flushActivity());
    EXPECT_EQ(readFile("activity.log").at(0).toObject().value("Name").toString(), "");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(LogManagerTest, LoadingKeepsTheNewest200AndTrimsTheFileToThem)
{
    QJsonArray entries;
    // Files are newest first, so entry 0 is the newest. Loading keeps 0 to 199 and drops the 50
    // from 200 on.
    for (int i = 0; i < 250; ++i)
        entries.append(QJsonObject{{"Name", QString("entry %1").arg(i)}, {"Time", "t"}, {"Method", "m"}});
    const QByteArray original = QJsonDocument(entries).toJson();
    writeFile("activity.log", original);

    TRLogManager log(folder, scheduler);
    ASSERT_EQ(log.activityLog().size(), 200);
    EXPECT_EQ(log.activityLog().first().toObject().value("Name").toString(), "entry 0");
    EXPECT_EQ(log.activityLog().last().toObject().value("Name").toString(), "entry 199");
    // The shortened list is written back without a new entry and without the clock moving.
    EXPECT_TRUE(waitForEntries("activity.log", 200));
    EXPECT_EQ(readFile("activity.log"), log.activityLog());
    log.addActivity("new", "m");
    log.flushActivity();
    // The limit of 200 holds for loading only; entries added during the run come on top of it.
    EXPECT_EQ(readFile("activity.log").size(), 201);
}

TEST_F(LogManagerTest, OlderTextLogsAreConverted)
{
    // The old text format has the oldest line first, so the order is reversed on loading. The two
    // lines without a valid date in front are skipped, and the zone part is added to the times of
    // the others.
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
    // Valid JSON, but an object where the log needs an array. It cannot be loaded, and writing the
    // new error would destroy it, so it has to be renamed first.
    const QByteArray garbage = R"({"a JSON object": "not a log"})";
    writeFile("error.log", garbage);
    TRLogManager log(folder, scheduler);
    EXPECT_TRUE(log.errorLog().isEmpty());
    log.addError("fresh", "r", std::nullopt, "m");
    EXPECT_TRUE(waitForEntries("error.log", 1));

    const QStringList aside = QDir(folder).entryList({"error.log.bad-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
}

TEST_F(LogManagerTest, FailedWriteKeepsTheListAndTheNextWriteTriesAgain)
{
    writeFile("placeholder", "");
    // A plain file where the folder should be makes every write fail, whatever rights the user
    // running the test has.
    const QString blocked = folder + "/blocked";
    writeFile("blocked", "a file where the log folder should be");
    TRLogManager log(blocked, scheduler);
    log.addError("first", "r", std::nullopt, "m");
    EXPECT_FALSE(log.flushError());
    EXPECT_EQ(log.errorLog().size(), 1);

    QFile::remove(blocked);
    // Adding an error starts a new write, which can now create the folder and brings the entry
    // that failed before along with the new one.
    log.addError("second", "r", std::nullopt, "m");
    EXPECT_TRUE(tavrilen::test::waitUntil([&] {
        QFile file(blocked + "/error.log");
        return file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).array().size() == 2;
    }));
}

TEST_F(LogManagerTest, TimeUsesTheEntryFormatWithZoneOffsetAndName)
{
    TRLogManager log(folder, scheduler);
    const QString text = log.time();
    // The offset is optional, because a zone without one is plain GMT, but the name in brackets
    // has to be there.
    static const QRegularExpression format(R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} GMT([+-]\d{2}:\d{2})? \(.+\)$)");
    EXPECT_TRUE(format.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.startsWith(scheduler.now().toString("yyyy.MM.dd HH:mm:ss")));
}

TEST_F(LogManagerTest, TheZonePartIsTakenFromTheCacheOnceICUHasWrittenIt)
{
    // The temporary log is destroyed at the end of this statement, and the cache file has to exist
    // by then.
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
    // No real zone gives this text, so finding it in the time proves that it came from the cache.
    // The key is kept as it was, so that the lookup still finds it.
    stored.insert(stored.keys().first(), "GMT+99:00 (Test Time)");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cache.write(QJsonDocument(stored).toJson());
    cache.close();
    TRLogManager later(folder, scheduler);
    EXPECT_EQ(later.time(), scheduler.now().toString("yyyy.MM.dd HH:mm:ss") + " GMT+99:00 (Test Time)");
    // A time handed in by the caller is used in place of the present one, with the same cached
    // zone part.
    later.addError("e", "r", std::nullopt, "m", scheduler.now().addSecs(-60));
    EXPECT_EQ(later.errorLog().at(0).toObject().value("Time").toString(),
              scheduler.now().addSecs(-60).toString("yyyy.MM.dd HH:mm:ss") + " GMT+99:00 (Test Time)");
}

TEST(LogManagerThreads, ActivityFromWorkerIsWrittenWithTheOthersLater)
{
    tavrilen::test::useFreshHome();
    const QString folder = tavrilen::test::freshHome() + "/logs";
    // Declared before the log, so that it is destroyed after it.
    TRSystemScheduler clock;
    TRLogManager log(folder, clock);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < 50; ++i)
            log.addActivity(QString("worker %1").arg(i), "worker: 1");
    }));
    worker->start();
    for (int i = 0; i < 50; ++i)
        log.addActivity(QString("main %1").arg(i), "main: 1");
    // Without this wait the count could fall short of 50 + 50. How the two threads' entries
    // interleave is not fixed, so only their number is checked.
    worker->wait();
    EXPECT_EQ(log.activityLog().size(), 100);
    EXPECT_FALSE(QFile::exists(log.activityLogPath()));
    // The clock is the real one here, so the wait has to outlast the four seconds of delay.
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [&] {
            QFile file(log.activityLogPath());
            return file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).array().size() == 100;
        },
        10000));
}

TEST_F(LogManagerTest, ALongLogIsReadOnlyAsFarAsTheEntriesKeptAndTrimmedToThem)
{
    // 200 entries, then a tail that no JSON reader would accept: only a reader that stops at
    // the entries it keeps can load this log.
    QByteArray content = "[\n";
    // The names hold a comma, brackets, a quote and a brace, so a reader looking for the end of an
    // entry must not count characters inside strings.
    for (int i = 0; i < 200; ++i)
        content
            += QJsonDocument(QJsonObject{{"Name", QString("entry, [%1] \"}").arg(i)}, {"Time", "t"}, {"Method", "m"}})
                   .toJson(QJsonDocument::Compact)
               + ",\n";
    content += QByteArray(4 * 1024 * 1024, '{');
    writeFile("error.log", content);

    TRLogManager log(folder, scheduler);
    const QJsonArray loaded = log.errorLog();
    ASSERT_EQ(loaded.size(), 200);
    EXPECT_EQ(loaded.first().toObject().value("Name").toString(), "entry, [0] \"}");
    EXPECT_EQ(loaded.last().toObject().value("Name").toString(), "entry, [199] \"}");
    ASSERT_TRUE(waitForEntries("error.log", 200));
    EXPECT_EQ(readFile("error.log"), loaded);
    // The log was not taken for an unreadable one and moved aside, and the rewrite left no partial
    // file behind.
    EXPECT_TRUE(QDir(folder).entryList({"*.bad-*", ".*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LogManagerTest, TheNewestLinesOfALongTextLogAreKept)
{
    QByteArray content;
    for (int i = 0; i < 5000; ++i)
        content += QString("[2024.05.01 10:%1:%2]  line %3\n")
                       .arg(i / 60 % 60, 2, 10, QChar('0'))
                       .arg(i % 60, 2, 10, QChar('0'))
                       .arg(i)
                       .toUtf8();
    writeFile("activity.log", content);

    TRLogManager log(folder, scheduler);
    const QJsonArray loaded = log.activityLog();
    ASSERT_EQ(loaded.size(), 200);
    EXPECT_EQ(loaded.first().toObject().value("Name").toString(), "line 4999");
    EXPECT_EQ(loaded.last().toObject().value("Name").toString(), "line 4800");
    EXPECT_TRUE(waitForEntries("activity.log", 200));
}

TEST_F(LogManagerTest, EntriesNotOnDiskYetAreKeptForTheCrashHandlers)
{
    TRLogManager log(folder, scheduler);
    log.addActivity("Application start", "start: 1");
    // Each waiting entry is one line: the prefix, the entry as JSON and a line break. Cutting off
    // the prefix leaves JSON that parses by itself.
    const QByteArray waiting = log.unwrittenActivities().text();
    ASSERT_TRUE(waiting.startsWith(TRLogManager::unwrittenActivityPrefix)) << waiting.toStdString();
    ASSERT_TRUE(waiting.endsWith('\n'));
    const QJsonObject entry
        = QJsonDocument::fromJson(waiting.mid(qsizetype(strlen(TRLogManager::unwrittenActivityPrefix)))).object();
    EXPECT_EQ(entry, log.activityLog().at(0).toObject());
    ASSERT_TRUE(log.flushActivity());
    // An entry leaves this text once it is in the file, so a crash handler does not report it
    // again.
    EXPECT_TRUE(log.unwrittenActivities().text().isEmpty());

    log.addError("Upload failed", "timeout", std::nullopt, "upload: 1");
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return log.unwrittenErrors().text().isEmpty(); }));
    // No wait is needed: the text is emptied only after the file has been written.
    EXPECT_EQ(readFile("error.log").size(), 1);

    // More activities than the room holds are written at once, not after the delay.
    const QString longText(2000, 'x');
    // Adds 2000 characters at a time until they exceed the capacity. The clock stands still
    // meanwhile, so a write can only come from the room being full. The file already held one
    // entry, hence more than 1 below.
    for (std::size_t added = 0; added <= TRLogManager::unwrittenCapacity; added += 2000)
        log.addActivity(longText, "many: 1");
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return readFile("activity.log").size() > 1; }));
}

TEST_F(LogManagerTest, RestoredEntriesGoBehindThisRunsOwnAndAreNotRepeated)
{
    writeFile("activity.log", QJsonDocument(QJsonArray{QJsonObject{{"Name", "last run, written"}}}).toJson());
    TRLogManager log(folder, scheduler);
    log.addActivity("this run", "m");
    const QJsonObject lost{{"Name", "last run, lost"}, {"Time", "t"}, {"Method", "m"}};
    // The second of these is already in the log as loaded and must not appear twice. The next call
    // hands over the lost one again, which must change nothing either.
    log.restoreEntries(QJsonArray{lost, QJsonObject{{"Name", "last run, written"}}}, QJsonArray{});
    log.restoreEntries(QJsonArray{lost}, QJsonArray{});

    QStringList names;
    for (const QJsonValue& entry : log.activityLog())
        names << entry.toObject().value("Name").toString();
    // Restored entries are older than this run's and newer than those loaded from the file, so
    // they go between the two.
    EXPECT_EQ(names, QStringList({"this run", "last run, lost", "last run, written"}));
}

TEST_F(LogManagerTest, TwentyThousandErrorsInARowDoNotHoldUpTheThreadThatAddsThem)
{
    // A forwarded command naming 20,000 unknown actions: each one an error added on the
    // interface's thread. Writing them is the log's own thread's work; the bound is generous
    // (writing the whole log for each error took 82 s).
    TRLogManager log(folder, scheduler);
    QElapsedTimer adding;
    adding.start();
    for (int i = 0; i < 20000; ++i)
        log.addError("Unknown action", QString("no command is named \"%1\"").arg(i), std::nullopt, "test: 1");
    // Only the adding is timed; the writing may go on after it.
    EXPECT_LT(adding.elapsed(), 20000);
    // The newest of them are kept and written.
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [&] {
            // The length alone would be reached long before the end, so the newest reason, 19999,
            // is checked as well: the last state has to reach the disk.
            const QJsonArray written = readFile("error.log");
            return written.size() == TRLogManager::maxKeptEntries
                   && written.first().toObject().value("Reason").toString() == "no command is named \"19999\"";
        },
        60000));
}

TEST_F(LogManagerTest, AStreamOfFailuresKeepsTheNewestEntriesOnlyInMemoryAndOnDisk)
{
    writeFile("error.log", QJsonDocument(QJsonArray{QJsonObject{{"Name", "last run"}}}).toJson());
    TRLogManager log(folder, scheduler);
    // With 300 more than the limit, the entry loaded from the last run and numbers 0 to 299 are
    // pushed out, which leaves 300 as the oldest kept.
    const qsizetype count = TRLogManager::maxKeptEntries + 300;
    for (qsizetype i = 0; i < count; ++i) {
        log.addError("Bad link", QString::number(i), std::nullopt, "test: 1");
        log.addActivity(QString::number(i), "test: 2");
    }
    // The number is in the reason of an error but in the name of an activity, so each list is read
    // by its own key.
    for (const auto& [kept, key] : {std::pair{log.errorLog(), "Reason"}, std::pair{log.activityLog(), "Name"}}) {
        ASSERT_EQ(kept.size(), TRLogManager::maxKeptEntries);
        EXPECT_EQ(kept.first().toObject().value(key).toString(), QString::number(count - 1));
        EXPECT_EQ(kept.last().toObject().value(key).toString(), QString::number(count - TRLogManager::maxKeptEntries));
    }
    ASSERT_TRUE(log.flushError());
    ASSERT_TRUE(log.flushActivity());
    EXPECT_EQ(readFile("error.log"), log.errorLog());
    EXPECT_EQ(readFile("activity.log"), log.activityLog());
    EXPECT_TRUE(log.unwrittenErrors().text().isEmpty());

    // Entries a crash kept go behind this run's own, and are dropped first when there is no room.
    log.restoreEntries({}, QJsonArray{QJsonObject{{"Name", "kept by a crash"}}});
    // The list is already full, and a restored entry would go behind its oldest, so it is the one
    // that gives way.
    EXPECT_EQ(log.errorLog().size(), TRLogManager::maxKeptEntries);
    EXPECT_EQ(log.errorLog().first().toObject().value("Reason").toString(), QString::number(count - 1));
}

TEST_F(LogManagerTest, EntriesADiskThatRefusesThemPilesUpAreBoundedAndWrittenOnceItTakesThemAgain)
{
    writeFile("placeholder", "");
    const QString blocked = folder + "/blocked";
    writeFile("blocked", "a file where the log folder should be");
    TRLogManager log(blocked, scheduler);
    // None of these can be written, yet the limit still holds: entries waiting for the disk do not
    // let the list grow past it.
    for (qsizetype i = 0; i < TRLogManager::maxKeptEntries + 100; ++i)
        log.addError("Upload failed", QString::number(i), std::nullopt, "test: 1");
    EXPECT_FALSE(log.flushError());
    EXPECT_EQ(log.errorLog().size(), TRLogManager::maxKeptEntries);

    QFile::remove(blocked);
    log.addError("last", "r", std::nullopt, "test: 2");
    // One write that succeeds brings the whole kept list to disk, so the file equals the memory
    // and nothing is left waiting.
    ASSERT_TRUE(log.flushError());
    QFile file(blocked + "/error.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array(), log.errorLog());
    EXPECT_TRUE(log.unwrittenErrors().text().isEmpty());
}
