#include "foundation/TRSafeFile.h"

#include "foundation/StringHelpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace TRSafeFile {

namespace {
TRError safeFileError(int code, const QString& description)
{
    return TRError{errorDomain, code, description, {}};
}

void safeFileFail(TRError* error, int code, const QString& description)
{
    if (error)
        *error = safeFileError(code, description);
}

QString safeFileErrno(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray safeFileNative(const QString& path)
{
    return QFile::encodeName(path);
}

bool safeFileWriteAll(int fd, const QByteArray& data, int* code)
{
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *code = errno;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

enum class PlaceResult { Placed, Taken, Failed };

// Links the finished file to the target name unless something is there already.
PlaceResult safeFilePlace(const QByteArray& from, const QByteArray& to, int* code)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return PlaceResult::Placed;
    if (errno == EEXIST)
        return PlaceResult::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        *code = errno;
        return PlaceResult::Failed;
    }
    // A file system without the no-replace rename: a hard link fails on an existing name too.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return PlaceResult::Placed;
    }
    if (errno == EEXIST)
        return PlaceResult::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        *code = errno;
        return PlaceResult::Failed;
    }
    // Nor hard links: claim the name with an exclusive create, then replace that empty file.
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return PlaceResult::Taken;
        *code = errno;
        return PlaceResult::Failed;
    }
    ::close(fd);
    if (::rename(from.constData(), to.constData()) == 0)
        return PlaceResult::Placed;
    *code = errno;
    ::unlink(to.constData());
    return PlaceResult::Failed;
}

constexpr std::string_view safeFileTemporaryPrefix = ".tavrilen-";
constexpr std::string_view safeFileTemporarySuffix = ".part";
constexpr std::size_t safeFileTemporaryRandomLength = 12;

// Whether the name is one safeFileCreateTemporary makes: the prefix, twelve ASCII letters or
// digits, the suffix.
bool safeFileIsTemporaryName(std::string_view name)
{
    if (name.size() != safeFileTemporaryPrefix.size() + safeFileTemporaryRandomLength + safeFileTemporarySuffix.size()
        || !name.starts_with(safeFileTemporaryPrefix) || !name.ends_with(safeFileTemporarySuffix))
        return false;
    const std::string_view random = name.substr(safeFileTemporaryPrefix.size(), safeFileTemporaryRandomLength);
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A hidden, unique temporary file, created exclusively; the umask applies as to any new file.
// Answers the open descriptor, or -1 with errno set.
int safeFileCreateTemporary(const QString& folder, QByteArray* path)
{
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; ++tries) {
        *path = safeFileNative(
            folder + QLatin1Char('/')
            + QLatin1String(safeFileTemporaryPrefix.data(), qsizetype(safeFileTemporaryPrefix.size()))
            + TRString::randomStringOfLength(int(safeFileTemporaryRandomLength))
            + QLatin1String(safeFileTemporarySuffix.data(), qsizetype(safeFileTemporarySuffix.size())));
        fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}
} // namespace

bool writeReplacing(const QString& path, const QByteArray& data, TRError* error, int mode)
{
    return writeReplacingIf(path, data, {}, nullptr, error, mode);
}

bool writeReplacingIf(const QString& path, const QByteArray& data, const std::function<bool()>& stillCurrent,
                      bool* overtaken, TRError* error, int mode)
{
    if (overtaken)
        *overtaken = false;
    // A link is written through: its target is the file being replaced.
    QString target = path;
    const QFileInfo link(path);
    if (link.isSymLink())
        target = link.symLinkTarget();
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray temporary;
    const int fd = safeFileCreateTemporary(folder, &temporary);
    if (fd < 0) {
        const int code = errno;
        safeFileFail(error, code, QStringLiteral("Could not write %1: %2").arg(path, safeFileErrno(code)));
        return false;
    }
    // The replacement keeps the old file's permissions unless a mode is asked for.
    struct stat old { };
    if (mode >= 0)
        ::fchmod(fd, static_cast<mode_t>(mode));
    else if (::stat(safeFileNative(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    int code = 0;
    bool written = safeFileWriteAll(fd, data, &code);
    if (written && ::fsync(fd) != 0) {
        written = false;
        code = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    // Asked last, after the slow part (the flush to disk): what changes after it can only be
    // what comes between this and the rename.
    if (written && stillCurrent && !stillCurrent()) {
        ::unlink(temporary.constData());
        if (overtaken)
            *overtaken = true;
        safeFileFail(error, 0, QStringLiteral("%1 was changed meanwhile and is left as it is").arg(path));
        return false;
    }
    if (written && ::rename(temporary.constData(), safeFileNative(target).constData()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        safeFileFail(error, code, QStringLiteral("Could not write %1: %2").arg(path, safeFileErrno(code)));
        return false;
    }
    return true;
}

std::optional<QString> makeTemporaryFile(const QString& folder, TRError* error)
{
    QByteArray path;
    const int fd = safeFileCreateTemporary(folder, &path);
    if (fd < 0) {
        const int code = errno;
        safeFileFail(error, code, QStringLiteral("Could not write into %1: %2").arg(folder, safeFileErrno(code)));
        return std::nullopt;
    }
    ::close(fd);
    return QFile::decodeName(path);
}

bool replaceWith(const QString& file, const QString& target, TRError* error)
{
    if (::rename(safeFileNative(file).constData(), safeFileNative(target).constData()) == 0)
        return true;
    const int code = errno;
    safeFileFail(error, code, QStringLiteral("Could not write %1: %2").arg(target, safeFileErrno(code)));
    return false;
}

std::optional<QString> writeNew(const QString& folder, const NameSource& names, const QByteArray& data, TRError* error)
{
    QByteArray temporary;
    const int fd = safeFileCreateTemporary(folder, &temporary);
    if (fd < 0) {
        const int code = errno;
        safeFileFail(error, code, QStringLiteral("Could not write into %1: %2").arg(folder, safeFileErrno(code)));
        return std::nullopt;
    }
    int code = 0;
    bool written = safeFileWriteAll(fd, data, &code);
    if (written && ::fsync(fd) != 0) {
        written = false;
        code = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        safeFileFail(error, code, QStringLiteral("Could not write into %1: %2").arg(folder, safeFileErrno(code)));
        return std::nullopt;
    }
    const auto placed = moveNew(QFile::decodeName(temporary), folder, names, error);
    if (!placed)
        ::unlink(temporary.constData());
    return placed;
}

std::optional<QString> moveNew(const QString& file, const QString& folder, const NameSource& names, TRError* error)
{
    const QByteArray from = safeFileNative(file);
    for (int attempt = 0;; ++attempt) {
        const std::optional<QString> name = names(attempt);
        if (!name) {
            safeFileFail(error, EEXIST, QStringLiteral("Could not find a free file name in %1").arg(folder));
            return std::nullopt;
        }
        const QString target = folder + QLatin1Char('/') + *name;
        int code = 0;
        switch (safeFilePlace(from, safeFileNative(target), &code)) {
        case PlaceResult::Placed:
            return target;
        case PlaceResult::Taken:
            continue;
        case PlaceResult::Failed:
            safeFileFail(error, code, QStringLiteral("Could not write %1: %2").arg(target, safeFileErrno(code)));
            return std::nullopt;
        }
    }
}

bool flushToDisk(const QString& path)
{
    const int fd = ::open(safeFileNative(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

std::optional<QString> makeUniqueFolder(const QString& parent, TRError* error)
{
    QByteArray pattern = safeFileNative(parent + QStringLiteral("/XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        const int code = errno;
        safeFileFail(error, code, QStringLiteral("Could not make a folder in %1: %2").arg(parent, safeFileErrno(code)));
        return std::nullopt;
    }
    return QFile::decodeName(pattern);
}

int removeStaleTemporaries(const QString& folder)
{
    // The folder's names are read as they are and matched as plain text: a wildcard filter would
    // build a regular expression (and map its engine) on every start.
    int removed = 0;
    const QByteArray native = safeFileNative(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* listing = ::opendir(native.constData());
    if (!listing)
        return 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!safeFileIsTemporaryName(entry->d_name))
            continue;
        const QByteArray path = native + '/' + entry->d_name;
        struct stat info {
        };
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

QString moveAside(const QString& path)
{
    const QString stem
        = path + QStringLiteral(".bad-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 1; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace TRSafeFile
