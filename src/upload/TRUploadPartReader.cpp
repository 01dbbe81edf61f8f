#include "upload/TRUploadPartReader.h"

#include "upload/TRUploadObject.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

TRUploadPartReader::TRUploadPartReader(const TRUploadObject& object)
{
    if (!object.filepath().isEmpty())
        m_path = object.filepath();
    else
        m_data = object.data().value_or(QByteArray());
    m_size = object.size();
}

std::optional<TRError> TRUploadPartReader::open()
{
    if (m_data)
        return std::nullopt;
    auto file = std::make_shared<TRUploadPart::File>();
    file->name = QFileInfo(m_path).fileName();
    file->fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (file->fd < 0)
        return TRError{
            TRUploadPart::errorDomain,
            TRUploadPart::Unreadable,
            QStringLiteral("\"%1\" cannot be read: %2").arg(file->name, QString::fromLocal8Bit(std::strerror(errno))),
            {}};
    struct stat info { };
    if (::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode))
        return TRError{TRUploadPart::errorDomain,
                       TRUploadPart::Unreadable,
                       QStringLiteral("\"%1\" is not a file that can be read").arg(file->name),
                       {}};
    file->size = std::uint64_t(info.st_size);
    file->modifiedSeconds = info.st_mtim.tv_sec;
    file->modifiedNanoseconds = info.st_mtim.tv_nsec;
    file->inode = std::uint64_t(info.st_ino);
    if (file->size != m_size)
        return TRError{TRUploadPart::errorDomain,
                       TRUploadPart::Changed,
                       QStringLiteral("\"%1\" changed since it was chosen for upload").arg(file->name),
                       {}};
    m_file = std::move(file);
    return std::nullopt;
}

TRUploadPart TRUploadPartReader::part(std::uint64_t offset, std::uint64_t length) const
{
    if (m_file)
        return TRUploadPart(m_file, offset, length);
    return TRUploadPart(m_data.value_or(QByteArray()), offset, length);
}

std::optional<TRError> TRUploadPartReader::checkUnchanged() const
{
    return m_file ? m_file->changed() : std::nullopt;
}
