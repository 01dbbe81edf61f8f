#include "upload/TRUploadPart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {
TRError trPartError(TRUploadPart::ErrorCode code, const QString& description)
{
    return TRError{TRUploadPart::errorDomain, int(code), description, {}};
}
} // namespace

TRUploadPart::File::~File()
{
    if (fd >= 0)
        ::close(fd);
}

std::optional<TRError> TRUploadPart::File::changed() const
{
    struct stat now { };
    if (::fstat(fd, &now) != 0)
        return trPartError(Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    if (std::uint64_t(now.st_size) != size || now.st_mtim.tv_sec != modifiedSeconds
        || now.st_mtim.tv_nsec != modifiedNanoseconds || std::uint64_t(now.st_ino) != inode)
        return trPartError(Changed, QStringLiteral("\"%1\" changed while it was being uploaded").arg(name));
    return std::nullopt;
}

TRUploadPart::TRUploadPart(QByteArray bytes, std::uint64_t offset, std::uint64_t length)
    : m_bytes(std::move(bytes))
    , m_offset(offset)
    , m_length(length)
{
}

TRUploadPart::TRUploadPart(std::shared_ptr<const File> file, std::uint64_t offset, std::uint64_t length)
    : m_file(std::move(file))
    , m_offset(offset)
    , m_length(length)
{
}

std::int64_t TRUploadPart::read(char* into, std::uint64_t at, std::uint64_t length, TRError* error) const
{
    if (at >= m_length)
        return 0;
    length = std::min(length, m_length - at);
    if (!m_file) {
        if (m_offset + at + length > std::uint64_t(m_bytes.size())) {
            if (error)
                *error = trPartError(Unreadable, QStringLiteral("The item is shorter than its size"));
            return -1;
        }
        memcpy(into, m_bytes.constData() + m_offset + at, length);
        return std::int64_t(length);
    }
    std::uint64_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(m_file->fd, into + got, length - got, off_t(m_offset + at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = n < 0
                             ? trPartError(Unreadable, QString::fromLocal8Bit(std::strerror(errno)))
                             : trPartError(
                                 Changed,
                                 QStringLiteral("\"%1\" was cut short while it was being uploaded").arg(m_file->name));
            return -1;
        }
        got += std::uint64_t(n);
    }
    return std::int64_t(got);
}

std::optional<TRError> TRUploadPart::changed() const
{
    return m_file ? m_file->changed() : std::nullopt;
}

std::optional<QByteArray> TRUploadPart::bytes(TRError* error) const
{
    if (auto changedNow = changed()) {
        if (error)
            *error = *changedNow;
        return std::nullopt;
    }
    QByteArray all;
    try {
        all = QByteArray(qsizetype(m_length), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = trPartError(Unreadable, QStringLiteral("Can't allocate buffer for file part"));
        return std::nullopt;
    }
    if (read(all.data(), 0, m_length, error) != std::int64_t(m_length))
        return std::nullopt;
    return all;
}
