#include "image/TRFileStore.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRScheduler.h"
#include "image/TRFileManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
constexpr int storeMaxNumberedName = 255;
constexpr int storeTimeStampedTries = 16;
constexpr qsizetype storeMaxNameBytes = 200;
const QString storeFallbackName = QStringLiteral("sanitized_name");

bool storeIsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Removes each entry (a folder with what it holds; a link is removed, never followed), logging
// each failure. The count removed.
int storeRemoveEntries(const TRFileStore& store, const std::vector<std::filesystem::path>& entries)
{
    int removed = 0;
    for (const auto& entry : entries) {
        std::error_code failure;
        std::filesystem::remove_all(entry, failure);
        if (failure) {
            store.logError(
                TRError{TRFileManager::errorDomain,
                        TRFileManager::WriteFailed,
                        QStringLiteral("Could not remove %1: %2")
                            .arg(QFile::decodeName(entry.c_str()), QString::fromLocal8Bit(failure.message().c_str())),
                        {}},
                TR_LOG_ORIGIN);
            continue;
        }
        ++removed;
    }
    return removed;
}
} // namespace

TRFileStore::TRFileStore(TRLogManager* log, TRScheduler* clock)
    : m_log(log)
    , m_clock(clock)
{
}

void TRFileStore::logError(const TRError& error, const QString& from) const
{
    if (m_log)
        m_log->addError(TRFileManager::errorDomain, error.description, std::nullopt, from);
}

void TRFileStore::logActivity(const QString& text, const QString& from) const
{
    if (m_log)
        m_log->addActivity(text, from);
}

bool TRFileStore::createDirsForPath(const QString& path) const
{
    const QFileInfo info(path);
    return makeFolder(info.suffix().isEmpty() ? path : info.absolutePath());
}

bool TRFileStore::makeFolder(const QString& folder, TRError* failure) const
{
    std::error_code code;
    const std::filesystem::path native(QFile::encodeName(folder).toStdString());
    if (std::filesystem::is_directory(native, code))
        return true;
    std::filesystem::create_directories(native, code);
    if (!code && std::filesystem::is_directory(native, code))
        return true;
    const TRError error{TRFileManager::errorDomain,
                        TRFileManager::FolderFailed,
                        QStringLiteral("Could not create the folder %1: %2")
                            .arg(folder, code ? QString::fromLocal8Bit(code.message().c_str())
                                              : QStringLiteral("a file is in the way")),
                        {}};
    logError(error, TR_LOG_ORIGIN);
    if (failure)
        *failure = error;
    return false;
}

std::optional<QString> TRFileStore::saveData(const QByteArray& data, const QString& path, TRError* error) const
{
    // The file's own folder, also for a file name without an extension.
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeFolder(folder)) {
        if (error)
            *error = TRError{TRFileManager::errorDomain,
                             TRFileManager::FolderFailed,
                             QStringLiteral("Could not create the folder %1").arg(folder),
                             {}};
        return std::nullopt;
    }
    TRError failure;
    if (!TRSafeFile::writeReplacing(path, data, &failure)) {
        failure
            = TRError{TRFileManager::errorDomain, TRFileManager::WriteFailed, failure.description, failure.userInfo};
        logError(failure, TR_LOG_ORIGIN);
        if (error)
            *error = failure;
        return std::nullopt;
    }
    return path;
}

std::optional<QByteArray> TRFileStore::readData(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::optional<QString> TRFileStore::readText(const QString& path) const
{
    const auto data = readData(path);
    if (!data)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(*data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool TRFileStore::cleanDirectory(const QString& path) const
{
    logActivity(QStringLiteral("Attempt to clean directory %1").arg(path), TR_LOG_ORIGIN);
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code code;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, code))) {
        logActivity(QStringLiteral("Directory %1 doesn't exist").arg(path), TR_LOG_ORIGIN);
        return true;
    }
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        entries.push_back(it->path());
    if (code) {
        logError(
            TRError{TRFileManager::errorDomain,
                    TRFileManager::FolderFailed,
                    QStringLiteral("Could not list %1: %2").arg(path, QString::fromLocal8Bit(code.message().c_str())),
                    {}},
            TR_LOG_ORIGIN);
        return false;
    }
    const qsizetype removed = storeRemoveEntries(*this, entries);
    const auto total = qsizetype(entries.size());
    if (removed == total)
        logActivity(QStringLiteral("Cleaned all %1 files").arg(removed), TR_LOG_ORIGIN);
    else
        logActivity(QStringLiteral("Cleaned %1/%2 files. See error log for details").arg(removed).arg(total),
                    TR_LOG_ORIGIN);
    return removed == total;
}

QString TRFileStore::safeFileName(const QString& name)
{
    const QString sanitized = TRString::filenameSanitize(name);
    QString kept;
    kept.reserve(sanitized.size());
    for (const QChar c : sanitized)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            kept.append(c);
    // No hidden file, no "." or "..".
    qsizetype first = 0;
    while (first < kept.size() && (kept.at(first) == QLatin1Char('.') || storeIsBlank(kept.at(first))))
        ++first;
    kept.remove(0, first);
    // File names are limited in bytes; leave room for a number or a time stamp and an extension.
    while (kept.toUtf8().size() > storeMaxNameBytes)
        kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
    while (!kept.isEmpty() && storeIsBlank(kept.back()))
        kept.chop(1);
    return kept.isEmpty() ? storeFallbackName : kept;
}

TRFileStore::Names TRFileStore::uniqueNames(const QString& base, const QString& extension) const
{
    const QString dotted = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    return [base, dotted, stamp](int attempt) -> std::optional<QString> {
        if (attempt == 0)
            return base + dotted;
        if (attempt <= storeMaxNumberedName)
            return QStringLiteral("%1(%2)%3").arg(base).arg(attempt).arg(dotted);
        // Every numbered name is taken: a time stamp, then a stamp with a random tail.
        if (attempt == storeMaxNumberedName + 1)
            return QStringLiteral("%1 %2%3").arg(base, stamp, dotted);
        if (attempt <= storeMaxNumberedName + 1 + storeTimeStampedTries)
            return QStringLiteral("%1 %2-%3%4").arg(base, stamp, TRString::randomStringOfLength(5), dotted);
        return std::nullopt;
    };
}

std::optional<QString> TRFileStore::privateFolder(const QString& parent, TRError* error) const
{
    if (!TRFolders::ensureDir(parent, 0700)) {
        if (error)
            *error = TRError{TRFileManager::errorDomain,
                             TRFileManager::FolderFailed,
                             QStringLiteral("Could not create the folder %1").arg(parent),
                             {}};
        return std::nullopt;
    }
    return TRSafeFile::makeUniqueFolder(parent, error);
}

std::optional<QString> TRFileStore::writeNamed(const QByteArray& data, const QString& extension, const QString& folder,
                                               const QString& privateParent, const QString& name, bool numbered,
                                               TRError* failure) const
{
    const QString base = safeFileName(name);
    const auto only = [single = base + QLatin1Char('.') + extension](int attempt) -> std::optional<QString> {
        return attempt == 0 ? std::optional<QString>(single) : std::nullopt;
    };
    std::optional<QString> target;
    if (folder.isEmpty()) // a private folder of its own
        target = privateFolder(privateParent, failure);
    else if (makeFolder(folder, failure))
        target = folder;
    std::optional<QString> path;
    if (target)
        path = TRSafeFile::writeNew(*target, numbered ? uniqueNames(base, extension) : only, data, failure);
    if (!path && target && folder.isEmpty())
        ::rmdir(QFile::encodeName(*target).constData()); // the private folder made for it
    return path;
}

int TRFileStore::removeUnfinishedExports(const QString& unfinishedDir)
{
    int removed = 0;
    const QDir notes(unfinishedDir);
    for (const QString& name : notes.entryList(QDir::Files | QDir::Hidden)) {
        QFile note(notes.filePath(name));
        const QByteArray temporary = note.open(QIODevice::ReadOnly) ? note.read(64 * 1024) : QByteArray();
        note.close();
        // Only the writer's own temporaries of that folder go: the note may be old or damaged.
        if (!temporary.isEmpty())
            removed += TRSafeFile::removeStaleTemporaries(QFileInfo(QFile::decodeName(temporary)).absolutePath());
        note.remove();
    }
    return removed;
}

int TRFileStore::removeOlderThan(const QString& path, int keepDays) const
{
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    const QDateTime oldest = now.addDays(-keepDays);
    // An entry is as new as the newest of itself and what it holds (an editor that saved the
    // file made it new again). A link is judged by itself and never followed.
    const auto lastChange = [](const std::filesystem::path& entry) {
        QDateTime newest = QFileInfo(QFile::decodeName(entry.c_str())).lastModified();
        std::error_code code;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(entry, code)))
            for (std::filesystem::recursive_directory_iterator it(entry, code), end; !code && it != end;
                 it.increment(code))
                newest = std::max(newest, QFileInfo(QFile::decodeName(it->path().c_str())).lastModified());
        return newest;
    };
    std::error_code code;
    std::vector<std::filesystem::path> old;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        if (lastChange(it->path()) < oldest)
            old.push_back(it->path());
    const int removed = storeRemoveEntries(*this, old);
    if (removed > 0)
        logActivity(QStringLiteral("Removed %1 handed-out files older than %2 days").arg(removed).arg(keepDays),
                    TR_LOG_ORIGIN);
    return removed;
}
