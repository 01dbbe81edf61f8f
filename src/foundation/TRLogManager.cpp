#include "foundation/TRLogManager.h"

#include "foundation/TRFolders.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRScheduler.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {
const QString nameKey = QStringLiteral("Name");
const QString timeKey = QStringLiteral("Time");
const QString methodKey = QStringLiteral("Method");
const QString reasonKey = QStringLiteral("Reason");
const QString stackKey = QStringLiteral("Call stack");

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The older text form: "[yyyy.MM.dd HH:mm:ss]  text" per line, oldest first.
QJsonArray parseTextLog(const QByteArray& content)
{
    QJsonArray entries;
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (line.size() <= 22)
            continue;
        if (line.at(0) != QLatin1Char('[') || line.mid(20, 3) != QLatin1String("]  "))
            continue;
        const QDateTime when = QDateTime::fromString(line.mid(1, 19), QStringLiteral("yyyy.MM.dd HH:mm:ss"));
        if (!when.isValid())
            continue;
        QJsonObject entry{{timeKey, TRLogManager::formatTime(when)}, {nameKey, line.mid(23)}};
        entries.prepend(entry);
    }
    return entries;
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

TRLogManager::TRLogManager(const QString& logFolder, TRScheduler& scheduler)
    : m_scheduler(scheduler)
    , m_activityPath(logFolder + QStringLiteral("/activity.log"))
    , m_errorPath(logFolder + QStringLiteral("/error.log"))
    , m_zoneNamesPath(logFolder + QStringLiteral("/zone-names.json"))
{
    retrieveError();
    retrieveActivity();
}

TRLogManager::~TRLogManager()
{
    std::lock_guard lock(m_mutex);
    if (m_activityTimer)
        m_scheduler.cancel(m_activityTimer);
}

void TRLogManager::addActivity(const QString& text, const QString& from)
{
    const QJsonObject entry{
        {nameKey, text.isNull() ? QString(QLatin1String("")) : text}, {timeKey, time()}, {methodKey, from}};
    std::lock_guard lock(m_mutex);
    m_activityLog.prepend(entry);
    if (!m_activityTimer)
        m_activityTimer = m_scheduler.scheduledTimer(
            activityWriteDelaySeconds, [this] { flushActivity(); }, false);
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
    {
        std::lock_guard lock(m_mutex);
        m_errorLog.prepend(entry);
    }
    flushError();
}

bool TRLogManager::flushActivity()
{
    std::lock_guard lock(m_mutex);
    if (m_activityTimer) {
        m_scheduler.cancel(m_activityTimer);
        m_activityTimer = 0;
    }
    return write(m_activityPath, m_activityLog);
}

bool TRLogManager::flushError()
{
    std::lock_guard lock(m_mutex);
    return write(m_errorPath, m_errorLog);
}

bool TRLogManager::write(const QString& path, const QJsonArray& entries)
{
    // Called with the lock held, so two writes of one file never interleave.
    if (!TRFolders::ensureDir(QFileInfo(path).absolutePath()))
        return false;
    return TRSafeFile::writeReplacing(path, QJsonDocument(entries).toJson(QJsonDocument::Indented), nullptr, 0600);
}

QJsonArray TRLogManager::activityLog() const
{
    std::lock_guard lock(m_mutex);
    return m_activityLog;
}

QJsonArray TRLogManager::errorLog() const
{
    std::lock_guard lock(m_mutex);
    return m_errorLog;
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
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("yyyy.MM.dd HH:mm:ss OOOO (VVVV)"), icu::Locale::getDefault(),
                                 status);
    if (U_FAILURE(status))
        return when.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss t"));
    icu::UnicodeString text;
    format.format(static_cast<UDate>(when.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QJsonArray TRLogManager::retrieveLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    file.close();
    if (content.trimmed().isEmpty())
        return {};

    QJsonArray entries;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error == QJsonParseError::NoError && doc.isArray()) {
        entries = doc.array();
    } else {
        entries = parseTextLog(content);
        if (entries.isEmpty())
            TRSafeFile::moveAside(path); // neither form: keep it for the user, never overwrite it
    }
    while (entries.size() > maxLoadedEntries)
        entries.removeLast();
    return entries;
}

bool TRLogManager::retrieveActivity()
{
    QJsonArray entries = retrieveLog(m_activityPath);
    std::lock_guard lock(m_mutex);
    m_activityLog = std::move(entries);
    return true;
}

bool TRLogManager::retrieveError()
{
    QJsonArray entries = retrieveLog(m_errorPath);
    std::lock_guard lock(m_mutex);
    m_errorLog = std::move(entries);
    return true;
}
