#include "foundation/TRLogManager.h"

#include "foundation/TRFolders.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRScheduler.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <pthread.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <utility>

namespace {
const QString nameKey = QStringLiteral("Name");
const QString timeKey = QStringLiteral("Time");
const QString methodKey = QStringLiteral("Method");
const QString reasonKey = QStringLiteral("Reason");
const QString stackKey = QStringLiteral("Call stack");
// How much of a log file is read at a time.
constexpr qint64 logReadBlock = 64 * 1024;

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// One line of the older text form, "[yyyy.MM.dd HH:mm:ss]  text".
std::optional<QJsonObject> parseTextLine(const QByteArray& raw)
{
    const QString line = QString::fromUtf8(raw);
    if (line.size() <= 22)
        return std::nullopt;
    if (line.at(0) != QLatin1Char('[') || line.mid(20, 3) != QLatin1String("]  "))
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(line.mid(1, 19), QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    if (!when.isValid())
        return std::nullopt;
    return QJsonObject{{timeKey, TRLogManager::formatTime(when)}, {nameKey, line.mid(23)}};
}

// The newest entries of a log in the older text form (oldest line first), newest first: the
// file is read from its end, block by block, until there are enough. moreInFile: lines are
// left unread.
QJsonArray newestTextLogEntries(QFile& file, int count, bool* moreInFile)
{
    QJsonArray entries;
    qint64 end = file.size();
    QByteArray carry; // the end of a line that began in an earlier block
    while (end > 0 && entries.size() < count) {
        const qint64 start = qMax<qint64>(0, end - logReadBlock);
        if (!file.seek(start))
            break;
        QList<QByteArray> lines = (file.read(end - start) + carry).split('\n');
        carry = start > 0 ? lines.takeFirst() : QByteArray();
        for (auto line = lines.crbegin(); line != lines.crend() && entries.size() < count; ++line)
            if (const auto entry = parseTextLine(*line))
                entries.append(*entry);
        end = start;
    }
    *moreInFile = end > 0;
    return entries;
}

enum class ArrayPrefix { Found, Blank, NotAnArray };

// The first elements of the JSON array a file holds, as the text of an array of them, read no
// further than the last of them. NotAnArray when the file starts otherwise or ends before the
// array does; Blank when it holds only white space. moreInFile: more elements follow.
ArrayPrefix leadingArrayElements(QFile& file, int count, QByteArray* prefix, bool* moreInFile)
{
    QByteArray& text = *prefix;
    text.clear();
    int depth = 0;
    int elements = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype at = 0;; ++at) {
        if (at == text.size()) {
            // No more than the file holds: asking for a whole block grows the buffer to twice
            // its size, an allocation far larger than a log of a few lines at every load.
            const QByteArray block = file.read(qBound<qint64>(0, file.size() - file.pos(), logReadBlock));
            if (block.isEmpty())
                return depth == 0 && text.trimmed().isEmpty() ? ArrayPrefix::Blank : ArrayPrefix::NotAnArray;
            text.append(block);
        }
        const char c = text.at(at);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (depth == 0) {
            if (c != '[')
                return ArrayPrefix::NotAnArray;
            depth = 1;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            if (--depth == 0) {
                text.truncate(at + 1);
                *moreInFile = false;
                return ArrayPrefix::Found;
            }
            break;
        case ',':
            if (depth == 1 && ++elements == count) {
                text.truncate(at);
                text.append(']');
                *moreInFile = true;
                return ArrayPrefix::Found;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

namespace {
TRProcessWide<TRLogManager> trSharedLog("TRLogManager");
} // namespace

TRLogManager& TRLogManager::instance()
{
    return trSharedLog.get();
}

void TRLogManager::setInstance(TRLogManager* log)
{
    trSharedLog.set(log);
}

TRLogManager::Log::Log(const QString& path, const char* prefix)
    : path(path)
    , prefix(prefix)
    , unwrittenText(unwrittenCapacity)
{
}

TRLogManager::TRLogManager(const QString& logFolder, TRScheduler& scheduler)
    : m_scheduler(scheduler)
    , m_activity(logFolder + QStringLiteral("/activity.log"), unwrittenActivityPrefix)
    , m_error(logFolder + QStringLiteral("/error.log"), unwrittenErrorPrefix)
    , m_zoneNamesPath(logFolder + QStringLiteral("/zone-names.json"))
{
    retrieveError();
    retrieveActivity();
    m_writer = std::thread([this] { writeLoop(); });
}

TRLogManager::~TRLogManager()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_activityTimer) {
            m_scheduler.cancel(m_activityTimer);
            m_activityTimer = 0;
            requestWrite(m_activity); // what waited for the delay is not lost
        }
        m_stopping = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

void TRLogManager::addActivity(const QString& text, const QString& from)
{
    add(m_activity,
        QJsonObject{{nameKey, text.isNull() ? QString(QLatin1String("")) : text}, {timeKey, time()}, {methodKey, from}},
        false);
}

void TRLogManager::addError(const QString& name, const QString& reason, const std::optional<QStringList>& stack,
                            const QString& from)
{
    addError(name, reason, stack, from, m_scheduler.now());
}

void TRLogManager::addError(const QString& name, const QString& reason, const std::optional<QStringList>& stack,
                            const QString& from, const QDateTime& when)
{
    QJsonObject entry{{nameKey, name.isNull() ? QString(QLatin1String("")) : name},
                      {timeKey, entryTime(when)},
                      {reasonKey, reason.isNull() ? QString(QLatin1String("")) : reason},
                      {methodKey, from}};
    if (stack)
        entry.insert(stackKey, QJsonArray::fromStringList(*stack));
    else
        entry.insert(stackKey, QStringLiteral("Not available"));
    add(m_error, entry, true);
}

void TRLogManager::add(Log& log, const QJsonObject& entry, bool writeNow)
{
    const QByteArray line = log.prefix + QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard lock(m_mutex);
    log.entries.append(entry);
    log.unwrittenLines.append(line);
    trim(log);
    // When the crash handlers' room is full, the entries are written now rather than later.
    const bool kept = log.unwrittenText.append(line);
    if (&log == &m_activity && (writeNow || !kept) && m_activityTimer) {
        m_scheduler.cancel(m_activityTimer);
        m_activityTimer = 0;
    }
    if (writeNow || !kept)
        requestWrite(log);
    else if (&log == &m_activity && !m_activityTimer)
        m_activityTimer = m_scheduler.scheduledTimer(
            activityWriteDelaySeconds,
            [this] {
                std::lock_guard lock(m_mutex);
                m_activityTimer = 0;
                requestWrite(m_activity);
            },
            false);
}

void TRLogManager::trim(Log& log)
{
    if (const qsizetype over = log.entries.size() - maxKeptEntries; over > 0) {
        log.entries.remove(0, over);
        log.loaded = qMax<qsizetype>(0, log.loaded - over);
    }
    // Lines that failed to be written pile up while the disk refuses them: only the entries
    // kept can still reach it.
    if (const qsizetype over = log.unwrittenLines.size() - maxKeptEntries; over > 0) {
        log.unwrittenLines.remove(0, over);
        log.firstUnwrittenLine += std::uint64_t(over);
    }
}

void TRLogManager::restoreEntries(const QJsonArray& activities, const QJsonArray& errors)
{
    std::lock_guard lock(m_mutex);
    for (const auto& [log, restored] : {std::pair{&m_activity, &activities}, std::pair{&m_error, &errors}}) {
        for (const QJsonValue& value : *restored) {
            const QJsonObject entry = value.toObject();
            if (entry.isEmpty() || log->entries.contains(entry))
                continue;
            log->entries.insert(log->loaded, entry);
            ++log->loaded;
        }
        trim(*log);
    }
}

bool TRLogManager::flushActivity()
{
    return flush(m_activity);
}

bool TRLogManager::flushError()
{
    return flush(m_error);
}

std::uint64_t TRLogManager::requestWrite(Log& log)
{
    ++log.requested;
    m_wake.notify_one();
    return log.requested;
}

bool TRLogManager::flush(Log& log)
{
    std::unique_lock lock(m_mutex);
    if (&log == &m_activity && m_activityTimer) {
        m_scheduler.cancel(m_activityTimer);
        m_activityTimer = 0;
    }
    const std::uint64_t ticket = requestWrite(log);
    m_written.wait(lock, [&] { return log.finished >= ticket; });
    return log.lastWriteOk;
}

void TRLogManager::writeLoop()
{
    ::pthread_setname_np(::pthread_self(), "tavrilen-logs");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] {
            return m_stopping || m_activity.requested > m_activity.finished || m_error.requested > m_error.finished;
        });
        bool wrote = false;
        for (Log* log : {&m_error, &m_activity}) {
            if (log->requested == log->finished)
                continue;
            wrote = true;
            // Every request made until now is met by this one write of the whole list.
            const std::uint64_t ticket = log->requested;
            QList<QJsonObject> snapshot = log->entries;
            const std::uint64_t linesEnd = log->firstUnwrittenLine + std::uint64_t(log->unwrittenLines.size());
            const QString path = log->path;
            lock.unlock();
            const bool written = write(path, std::exchange(snapshot, {}));
            lock.lock();
            if (written) {
                // The lines in the snapshot that are still held (trimming may have dropped some).
                const qsizetype written
                    = linesEnd > log->firstUnwrittenLine
                          ? qMin(log->unwrittenLines.size(), qsizetype(linesEnd - log->firstUnwrittenLine))
                          : 0;
                log->unwrittenLines.remove(0, written);
                log->firstUnwrittenLine += std::uint64_t(written);
                QByteArray text;
                for (const QByteArray& line : std::as_const(log->unwrittenLines)) {
                    if (std::size_t(text.size() + line.size()) > unwrittenCapacity)
                        break;
                    text += line;
                }
                log->unwrittenText.replace(text);
            }
            log->lastWriteOk = written;
            log->finished = ticket;
            m_written.notify_all();
        }
        if (!wrote && m_stopping)
            return;
    }
}

QJsonArray TRLogManager::newestFirst(const QList<QJsonObject>& entries)
{
    QJsonArray array;
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
        array.append(*entry);
    return array;
}

bool TRLogManager::write(const QString& path, const QList<QJsonObject>& entries)
{
    if (!TRFolders::ensureDir(QFileInfo(path).absolutePath()))
        return false;
    return TRSafeFile::writeReplacing(path, QJsonDocument(newestFirst(entries)).toJson(QJsonDocument::Indented),
                                      nullptr, 0600);
}

QJsonArray TRLogManager::activityLog() const
{
    std::lock_guard lock(m_mutex);
    return newestFirst(m_activity.entries);
}

QJsonArray TRLogManager::errorLog() const
{
    std::lock_guard lock(m_mutex);
    return newestFirst(m_error.entries);
}

QString TRLogManager::time() const
{
    return entryTime(m_scheduler.now());
}

QString TRLogManager::entryTime(const QDateTime& when) const
{
    const QDateTime local = when.toLocalTime();
    // What decides the zone part: the locale ICU writes in, the zone and its offset then.
    QStringList keyParts;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANG", "LANGUAGE", "TZ"})
        keyParts << qEnvironmentVariable(variable);
    keyParts << QString::fromUtf8(QTimeZone::systemTimeZoneId()) << QString::number(local.offsetFromUtc());
    const QString key = keyParts.join(QLatin1Char('|'));
    const QString digits = local.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));

    std::lock_guard lock(m_zoneMutex);
    if (!m_zoneNames) {
        m_zoneNames.emplace();
        QFile file(m_zoneNamesPath);
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = stored.begin(); it != stored.end(); ++it)
                m_zoneNames->insert(it.key(), it.value().isString() ? it.value().toString() : QString());
        }
    }
    const auto known = m_zoneNames->constFind(key);
    if (known != m_zoneNames->constEnd() && !known->isNull())
        return digits + QLatin1Char(' ') + *known;

    const QString full = formatTime(when);
    if (known == m_zoneNames->constEnd()) {
        QString zone;
        if (full.startsWith(digits + QLatin1Char(' ')))
            zone = full.mid(digits.size() + 1);
        if (m_zoneNames->size() >= 64) // zones and locales seldom change: start over now and then
            m_zoneNames->clear();
        m_zoneNames->insert(key, zone);
        QJsonObject stored;
        for (auto it = m_zoneNames->constBegin(); it != m_zoneNames->constEnd(); ++it)
            stored.insert(it.key(), it->isNull() ? QJsonValue() : QJsonValue(*it));
        if (TRFolders::ensureDir(QFileInfo(m_zoneNamesPath).absolutePath()))
            TRSafeFile::writeReplacing(m_zoneNamesPath, QJsonDocument(stored).toJson(QJsonDocument::Compact), nullptr,
                                       0600);
    }
    return full;
}

QString TRLogManager::formatTime(const QDateTime& when)
{
    // Making the formatter loads the locale's patterns and zone names: it is made again only
    // when ICU's locale or zone changed, not for every time (a log of 200 lines in the older
    // text form made 200 of them).
    thread_local std::unique_ptr<icu::SimpleDateFormat> format;
    thread_local std::string formatLocale;
    thread_local icu::UnicodeString formatZone;
    const icu::Locale& locale = icu::Locale::getDefault();
    icu::UnicodeString zone;
    if (const std::unique_ptr<icu::TimeZone> current(icu::TimeZone::createDefault()); current)
        current->getID(zone);
    if (!format || formatLocale != locale.getName() || formatZone != zone) {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("yyyy.MM.dd HH:mm:ss OOOO (VVVV)"), locale,
                                                         status);
        if (U_FAILURE(status)) {
            format.reset();
            return when.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss t"));
        }
        formatLocale = locale.getName();
        formatZone = zone;
    }
    icu::UnicodeString text;
    format->format(static_cast<UDate>(when.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QJsonArray TRLogManager::retrieveLog(const QString& path, bool* moreInFile)
{
    bool more = false;
    if (moreInFile)
        *moreInFile = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray prefix;
    switch (leadingArrayElements(file, maxLoadedEntries, &prefix, &more)) {
    case ArrayPrefix::Blank:
        return {};
    case ArrayPrefix::Found: {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(prefix, &error);
        if (error.error == QJsonParseError::NoError && doc.isArray()) {
            if (moreInFile)
                *moreInFile = more;
            return doc.array();
        }
        break;
    }
    case ArrayPrefix::NotAnArray:
        break;
    }
    prefix.clear();
    const QJsonArray entries = newestTextLogEntries(file, maxLoadedEntries, &more);
    file.close();
    if (entries.isEmpty())
        TRSafeFile::moveAside(path); // neither form: keep it for the user, never overwrite it
    else if (moreInFile)
        *moreInFile = more;
    return entries;
}

bool TRLogManager::retrieve(Log& log)
{
    bool more = false;
    const QJsonArray entries = retrieveLog(log.path, &more);
    QList<QJsonObject> oldestFirst;
    oldestFirst.reserve(entries.size());
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        oldestFirst.append(entries.at(i).toObject());
    std::lock_guard lock(m_mutex);
    log.entries = std::move(oldestFirst);
    log.loaded = log.entries.size();
    log.firstUnwrittenLine += std::uint64_t(log.unwrittenLines.size());
    log.unwrittenLines.clear();
    log.unwrittenText.replace({});
    // A file that holds more than is kept shrinks to what is kept, on the writing thread.
    if (more)
        requestWrite(log);
    return true;
}

bool TRLogManager::retrieveActivity()
{
    return retrieve(m_activity);
}

bool TRLogManager::retrieveError()
{
    return retrieve(m_error);
}
