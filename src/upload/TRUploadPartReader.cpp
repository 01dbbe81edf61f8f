#include "upload/TRUploadPartReader.h"

#include "upload/TRUploadObject.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {
TRError trPartReaderError(TRUploadPartReader::ErrorCode code, const QString& description)
{
    return TRError{TRUploadPartReader::errorDomain, int(code), description, {}};
}

QString trPartReaderSystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

// The open file and what it was like when opened; shared with the reads on workers, which may
// outlast the reader.
struct TRUploadPartReader::File {
    int fd = -1;
    QString name;
    std::uint64_t size = 0;
    struct timespec modified { };
    ino_t inode = 0;

    ~File()
    {
        if (fd >= 0)
            ::close(fd);
    }

    std::optional<TRError> unchanged() const
    {
        struct stat now { };
        if (::fstat(fd, &now) != 0)
            return trPartReaderError(Unreadable, trPartReaderSystemText(errno));
        if (std::uint64_t(now.st_size) != size || now.st_mtim.tv_sec != modified.tv_sec
            || now.st_mtim.tv_nsec != modified.tv_nsec || now.st_ino != inode)
            return trPartReaderError(Changed, QStringLiteral("\"%1\" changed while it was being uploaded").arg(name));
        return std::nullopt;
    }

    std::optional<QByteArray> read(std::uint64_t offset, std::uint64_t length, TRError& error) const
    {
        if (auto changed = unchanged()) {
            error = *changed;
            return std::nullopt;
        }
        QByteArray bytes;
        try {
            bytes = QByteArray(qsizetype(length), Qt::Uninitialized);
        } catch (const std::bad_alloc&) {
            error = trPartReaderError(NoMemory, QStringLiteral("Can't allocate buffer for file part"));
            return std::nullopt;
        }
        std::uint64_t got = 0;
        while (got < length) {
            const ssize_t n = ::pread(fd, bytes.data() + got, length - got, off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = trPartReaderError(Unreadable, trPartReaderSystemText(errno));
                return std::nullopt;
            }
            if (n == 0) {
                error = trPartReaderError(Changed,
                                          QStringLiteral("\"%1\" was cut short while it was being uploaded").arg(name));
                return std::nullopt;
            }
            got += std::uint64_t(n);
        }
        // A write during the read would give a part of two versions.
        if (auto changed = unchanged()) {
            error = *changed;
            return std::nullopt;
        }
        return bytes;
    }
};

TRUploadPartReader::TRUploadPartReader(const TRUploadObject& object)
    : m_generation(std::make_shared<int>(0))
{
    if (!object.filepath().isEmpty())
        m_path = object.filepath();
    else
        m_data = object.data().value_or(QByteArray());
    m_size = object.size();
}

TRUploadPartReader::~TRUploadPartReader()
{
    cancel();
}

std::optional<TRError> TRUploadPartReader::open()
{
    if (m_data)
        return std::nullopt;
    auto file = std::make_shared<File>();
    file->name = QFileInfo(m_path).fileName();
    file->fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (file->fd < 0)
        return trPartReaderError(
            Unreadable, QStringLiteral("\"%1\" cannot be read: %2").arg(file->name, trPartReaderSystemText(errno)));
    struct stat info { };
    if (::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode))
        return trPartReaderError(Unreadable, QStringLiteral("\"%1\" is not a file that can be read").arg(file->name));
    file->size = std::uint64_t(info.st_size);
    file->modified = info.st_mtim;
    file->inode = info.st_ino;
    if (file->size != m_size)
        return trPartReaderError(Changed,
                                 QStringLiteral("\"%1\" changed since it was chosen for upload").arg(file->name));
    m_file = std::move(file);
    return std::nullopt;
}

void TRUploadPartReader::read(std::uint64_t offset, std::uint64_t length, Done done)
{
    if (m_data) {
        if (offset + length > std::uint64_t(m_data->size())) {
            done(std::nullopt, trPartReaderError(Unreadable, QStringLiteral("The item is shorter than its size")));
            return;
        }
        done(m_data->mid(qsizetype(offset), qsizetype(length)), {});
        return;
    }
    if (!m_file) {
        done(std::nullopt, trPartReaderError(Unreadable, QStringLiteral("The file is not open")));
        return;
    }
    std::shared_ptr<File> file = m_file;
    std::weak_ptr<int> generation = m_generation;
    const int current = *m_generation;
    QThreadPool::globalInstance()->start([file, offset, length, generation, current, done = std::move(done)]() mutable {
        TRError error;
        std::optional<QByteArray> bytes = file->read(offset, length, error);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [generation, current, done = std::move(done), bytes = std::move(bytes), error]() {
                const auto alive = generation.lock();
                if (alive && *alive == current)
                    done(bytes, error);
            },
            Qt::QueuedConnection);
    });
}

void TRUploadPartReader::cancel()
{
    ++*m_generation;
}

std::optional<TRError> TRUploadPartReader::checkUnchanged() const
{
    if (!m_file)
        return std::nullopt;
    return m_file->unchanged();
}
