#include "image/TRMovieExporter.h"

#include "image/TRMovieCodec.h"
#include "image/TRMovieModule.h"

#include <QFile>
#include <QImage>
#include <QSize>

#include <fcntl.h>
#include <unistd.h>

namespace {
bool movieFail(TRError* error, int code, const QString& description)
{
    if (error)
        *error = TRError{TRMovieExporter::errorDomain, code, description, {}};
    return false;
}
} // namespace

std::optional<double> TRMovieExporter::durationOf(const QString& path)
{
    TRMovieCodec* codec = TRMovieModule::codec();
    return codec ? codec->durationOf(path) : std::nullopt;
}

bool TRMovieExporter::exportRange(const QString& source, double start, double end, const QString& output,
                                  const std::atomic<bool>& cancelled, const Progress& progress, TRError* error)
{
    TRError failure;
    TRMovieCodec* codec = TRMovieModule::codec(&failure);
    if (!codec)
        return movieFail(error, NoEncoder, failure.description);
    return codec->exportRange(source, start, end, output, cancelled, progress, error);
}

bool TRMovieExporter::exportGif(const QString& source, double start, double end, int fps, int quality,
                                const QString& output, const std::atomic<bool>& cancelled, const Progress& progress,
                                TRError* error)
{
    TRError failure;
    TRMovieCodec* codec = TRMovieModule::codec(&failure);
    if (!codec)
        return movieFail(error, NoEncoder, failure.description);
    return codec->exportGif(source, start, end, fps, quality, output, cancelled, progress, error);
}

std::optional<std::uint64_t> TRMovieExporter::estimateGifSize(const QString& source, double start, double end, int fps,
                                                              int quality)
{
    TRMovieCodec* codec = TRMovieModule::codec();
    return codec ? codec->estimateGifSize(source, start, end, fps, quality) : std::nullopt;
}

QImage TRMovieExporter::firstPicture(const QString& path)
{
    TRMovieCodec* codec = TRMovieModule::codec();
    const std::optional<TRMoviePicture> picture = codec ? codec->firstPicture(path) : std::nullopt;
    if (!picture)
        return {};
    // Copied out of the decoded bytes, which go with the answer.
    return QImage(reinterpret_cast<const uchar*>(picture->rgba.constData()), picture->width, picture->height,
                  picture->width * 4, QImage::Format_RGBA8888)
        .copy();
}

std::optional<QSize> TRMovieExporter::pictureSize(const QString& path)
{
    TRMovieCodec* codec = TRMovieModule::codec();
    const auto size = codec ? codec->pictureSize(path) : std::nullopt;
    if (!size)
        return std::nullopt;
    return QSize(size->first, size->second);
}

bool TRMovieExporter::copyFile(const QString& source, const QString& output, const std::atomic<bool>& cancelled,
                               const Progress& progress, TRError* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return movieFail(error, NotAMovie, QStringLiteral("%1 could not be read: %2").arg(source, in.errorString()));
    const QByteArray native = QFile::encodeName(output);
    const int fd = ::open(native.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return movieFail(error, WriteFailed, QStringLiteral("%1 could not be written").arg(output));
    const qint64 total = in.size();
    qint64 done = 0;
    int lastPercent = -1;
    QByteArray chunk;
    bool ok = true;
    while (ok) {
        if (cancelled.load()) {
            ::close(fd);
            return movieFail(error, Canceled, QStringLiteral("The export was cancelled"));
        }
        chunk = in.read(1 << 20);
        if (chunk.isEmpty()) {
            ok = in.atEnd();
            break;
        }
        for (qsizetype at = 0; at < chunk.size() && ok;) {
            const ssize_t written = ::write(fd, chunk.constData() + at, size_t(chunk.size() - at));
            if (written < 0 && errno == EINTR)
                continue;
            ok = written > 0;
            at += ok ? written : 0;
        }
        done += chunk.size();
        if (progress && total > 0 && int(done * 100 / total) != lastPercent) {
            lastPercent = int(done * 100 / total);
            progress(double(done) / double(total));
        }
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        return movieFail(error, WriteFailed, QStringLiteral("%1 could not be written").arg(output));
    return true;
}
