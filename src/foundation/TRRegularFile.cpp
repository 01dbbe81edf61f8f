#include "foundation/TRRegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace TRRegularFile {

namespace {
Problem regularFileProblemOf(int code)
{
    return code == ENOENT || code == ENOTDIR || code == ELOOP ? Problem::Missing : Problem::Unreadable;
}
} // namespace

std::unique_ptr<QFile> open(const QString& path, Problem* problem)
{
    Problem ignored = Problem::None;
    Problem& found = problem ? *problem : ignored;
    found = Problem::None;
    const QByteArray native = QFile::encodeName(path);
    struct stat info {
    };
    // Looked at before it is opened: opening some devices already does something.
    if (path.isEmpty() || ::stat(native.constData(), &info) != 0) {
        found = path.isEmpty() ? Problem::Missing : regularFileProblemOf(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        found = Problem::NotRegular;
        return nullptr;
    }
    // Never waits, even should the name have been swapped for a FIFO in the meantime; checked again.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        found = regularFileProblemOf(errno);
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        found = Problem::NotRegular;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        found = Problem::Unreadable;
        return nullptr;
    }
    return file;
}

Problem check(const QString& path)
{
    Problem problem = Problem::None;
    open(path, &problem);
    return problem;
}

} // namespace TRRegularFile
