#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <optional>

class TRScheduler;

// The origin of a log entry: the calling function's signature and its line.
#define TR_LOG_ORIGIN (QStringLiteral("%1: %2").arg(QString::fromUtf8(Q_FUNC_INFO)).arg(__LINE__))

// The activity log and the error log of the process: lists of entries, newest first, kept in
// memory and written as JSON arrays to activity.log and error.log. Activities are written a
// few seconds after the first unsaved one; errors at once. Safe to call from any thread; the
// delayed write runs on the main thread.
class TRLogManager {
public:
    // The program's log manager, as the composition root registered it (the settings items
    // log through it).
    static TRLogManager& instance();
    static void setInstance(TRLogManager* log);

    TRLogManager(const QString& logFolder, TRScheduler& scheduler);
    ~TRLogManager();

    void addActivity(const QString& text, const QString& from);
    // A stack of std::nullopt is written as "Not available".
    void addError(const QString& name, const QString& reason, const std::optional<QStringList>& stack,
                  const QString& from);
    // The same for an error that happened earlier (a crash recorded by the previous run).
    void addError(const QString& name, const QString& reason, const std::optional<QStringList>& stack,
                  const QString& from, const QDateTime& when);

    // Write the whole list now; false when the file could not be written.
    bool flushActivity();
    bool flushError();

    QJsonArray activityLog() const;
    QJsonArray errorLog() const;
    QString activityLogPath() const { return m_activityPath; }
    QString errorLogPath() const { return m_errorPath; }

    // The current time in the entries' format, "yyyy.MM.dd HH:mm:ss OOOO (VVVV)".
    QString time() const;
    // The time in the entries' format, as ICU writes it in the user's locale.
    static QString formatTime(const QDateTime& when);
    // The same, with the zone part taken from the log folder's zone-names cache when it holds it.
    QString entryTime(const QDateTime& when) const;

    // The entries of a log file, newest first, at most 200. An unreadable file in neither the
    // JSON form nor the older text form is moved aside ("<name>.bad-<time>") so that the next
    // write cannot destroy it.
    static QJsonArray retrieveLog(const QString& path);
    bool retrieveActivity();
    bool retrieveError();

    static constexpr int maxLoadedEntries = 200;
    static constexpr double activityWriteDelaySeconds = 4.0;

private:
    bool write(const QString& path, const QJsonArray& entries);

    TRScheduler& m_scheduler;
    QString m_activityPath;
    QString m_errorPath;
    mutable std::mutex m_mutex;
    QJsonArray m_activityLog;
    QJsonArray m_errorLog;
    std::uint64_t m_activityTimer = 0;

    // The zone part of the time needs ICU's locale data, several MiB of memory for a process
    // that otherwise never touches it: its text for a locale, zone and offset is kept in a
    // small file, so that most runs do not load it. A null text: the locale writes its own
    // digits, ICU formats every time.
    QString m_zoneNamesPath;
    mutable std::mutex m_zoneMutex;
    mutable std::optional<QHash<QString, QString>> m_zoneNames;
};
