#pragma once

#include "foundation/TRSignalSafeText.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class TRScheduler;

// The origin of a log entry: the calling function's signature and its line.
#define TR_LOG_ORIGIN (QStringLiteral("%1: %2").arg(QString::fromUtf8(Q_FUNC_INFO)).arg(__LINE__))

// The activity log and the error log of the process: lists of entries, newest first, kept in
// memory and written as JSON arrays to activity.log and error.log. Activities are written a
// few seconds after the first unsaved one; errors at once. Safe to call from any thread.
//
// The files are written by a thread of their own, atomically (a full file or the old one), so
// that no caller waits for the disk: an error is on disk moments after it is added, and many
// errors in a row make few writes. The entries not on disk yet are also kept as text that the
// crash handlers write out with write(), so a crash loses none of them.
//
// Loading reads no more of a file than the entries it keeps, and a file that holds more is
// trimmed to them by the writing thread.
class TRLogManager {
public:
    // The program's log manager, as the composition root registered it (the settings items
    // log through it).
    static TRLogManager& instance();
    static void setInstance(TRLogManager* log);

    TRLogManager(const QString& logFolder, TRScheduler& scheduler);
    // Writes what is still waiting, then stops the writing thread.
    ~TRLogManager();
    TRLogManager(const TRLogManager&) = delete;
    TRLogManager& operator=(const TRLogManager&) = delete;

    void addActivity(const QString& text, const QString& from);
    // A stack of std::nullopt is written as "Not available".
    void addError(const QString& name, const QString& reason, const std::optional<QStringList>& stack,
                  const QString& from);
    // The same for an error that happened earlier (a crash recorded by the previous run).
    void addError(const QString& name, const QString& reason, const std::optional<QStringList>& stack,
                  const QString& from, const QDateTime& when);
    // Entries of an earlier run that never reached the disk (kept by the crash handlers): they
    // go behind this run's own entries, oldest last, unless the log holds them already.
    void restoreEntries(const QJsonArray& activities, const QJsonArray& errors);

    // Write the whole list now and wait for it; false when the file could not be written.
    bool flushActivity();
    bool flushError();

    QJsonArray activityLog() const;
    QJsonArray errorLog() const;
    QString activityLogPath() const { return m_activity.path; }
    QString errorLogPath() const { return m_error.path; }

    // The entries not on disk yet, one line each: "activity " or "error " and the entry as
    // compact JSON. For the crash handlers, which write them out in signal context.
    const TRSignalSafeText& unwrittenActivities() const { return m_activity.unwrittenText; }
    const TRSignalSafeText& unwrittenErrors() const { return m_error.unwrittenText; }
    static constexpr char unwrittenActivityPrefix[] = "activity ";
    static constexpr char unwrittenErrorPrefix[] = "error ";

    // The current time in the entries' format, "yyyy.MM.dd HH:mm:ss OOOO (VVVV)".
    QString time() const;
    // The time in the entries' format, as ICU writes it in the user's locale.
    static QString formatTime(const QDateTime& when);
    // The same, with the zone part taken from the log folder's zone-names cache when it holds it.
    QString entryTime(const QDateTime& when) const;

    // The entries of a log file, newest first, at most 200, reading no more of the file than
    // those. moreInFile (when given) tells whether the file holds more. An unreadable file in
    // neither the JSON form nor the older text form is moved aside ("<name>.bad-<time>") so
    // that the next write cannot destroy it.
    static QJsonArray retrieveLog(const QString& path, bool* moreInFile = nullptr);
    bool retrieveActivity();
    bool retrieveError();

    static constexpr int maxLoadedEntries = 200;
    // The entries each log keeps while the program runs, the oldest going first: a stream of
    // failures (a server's bad answers, links from web pages) must not grow the memory and the
    // cost of each write without end. Several times what a start loads.
    static constexpr qsizetype maxKeptEntries = 1000;
    static constexpr double activityWriteDelaySeconds = 4.0;
    // Room for the unwritten entries of each log; when the activities fill it they are written
    // at once instead of after the delay.
    static constexpr std::size_t unwrittenCapacity = 64 * 1024;

private:
    struct Log {
        Log(const QString& path, const char* prefix);
        QString path;
        const char* prefix;
        QList<QJsonObject> entries; // oldest first
        qsizetype loaded = 0; // the oldest entries, read from the file
        QList<QByteArray> unwrittenLines; // entries added since the last write began, in order
        std::uint64_t firstUnwrittenLine = 0; // the number of unwrittenLines' first, counted from the start
        TRSignalSafeText unwrittenText;
        std::uint64_t requested = 0; // writes asked for
        std::uint64_t finished = 0; // the last of them done
        bool lastWriteOk = true;
    };

    void add(Log& log, const QJsonObject& entry, bool writeNow);
    // With the lock held: drops the oldest entries (and lines not written yet) beyond those kept.
    static void trim(Log& log);
    bool retrieve(Log& log);
    // With the lock held: asks the writing thread for a write; its number.
    std::uint64_t requestWrite(Log& log);
    bool flush(Log& log);
    void writeLoop();
    // Writes one log's snapshot; true when done.
    static bool write(const QString& path, const QList<QJsonObject>& entries);
    static QJsonArray newestFirst(const QList<QJsonObject>& entries);

    TRScheduler& m_scheduler;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // the writing thread has work
    std::condition_variable m_written; // a write is done
    Log m_activity;
    Log m_error;
    std::uint64_t m_activityTimer = 0;
    bool m_stopping = false;
    std::thread m_writer;

    // The zone part of the time needs ICU's locale data, several MiB of memory for a process
    // that otherwise never touches it: its text for a locale, zone and offset is kept in a
    // small file, so that most runs do not load it. A null text: the locale writes its own
    // digits, ICU formats every time.
    QString m_zoneNamesPath;
    mutable std::mutex m_zoneMutex;
    mutable std::optional<QHash<QString, QString>> m_zoneNames;
};
