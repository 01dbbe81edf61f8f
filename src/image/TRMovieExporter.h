#pragma once

#include "foundation/TRError.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class QImage;
class QSize;

// Writes movies with the FFmpeg libraries: a part of a movie file as a new MPEG-4 file, or a
// whole file copied. Both run on the calling thread (a worker), report their progress and stop
// when asked.
class TRMovieExporter {
public:
    using Progress = std::function<void(double fraction)>;

    static inline const QString errorDomain = QStringLiteral("TRMovieExporter");
    enum ErrorCode { NotAMovie = 1, NoVideo, EmptyRange, NoEncoder, EncodingFailed, WriteFailed, Canceled };

    // The movie's duration in seconds; nothing when the file is no movie.
    static std::optional<double> durationOf(const QString& path);

    // Writes the part of the movie from start to end (fractions of its duration, 0 to 1) to the
    // output file (replacing its contents) as MPEG-4: the video re-encoded as H.264 so that it
    // starts and ends on the exact frames, the audio packets of the range copied as they are.
    // False and the error when the movie cannot be read or the file written, or when cancelled.
    static bool exportRange(const QString& source, double start, double end, const QString& output,
                            const std::atomic<bool>& cancelled, const Progress& progress, TRError* error);

    // The part as an animated GIF (TRMovieCodec::exportGif), replacing the output's contents.
    static bool exportGif(const QString& source, double start, double end, int fps, int quality, const QString& output,
                          const std::atomic<bool>& cancelled, const Progress& progress, TRError* error);
    // The bytes exportGif would write, estimated; nothing when the movie cannot be read.
    static std::optional<std::uint64_t> estimateGifSize(const QString& source, double start, double end, int fps,
                                                        int quality);

    // The movie's first picture; a null image when the file holds none.
    static QImage firstPicture(const QString& path);
    // The size of the movie's pictures as its file states them (nothing decoded); nothing when
    // the file is no movie or does not say, or the movie module cannot be loaded.
    static std::optional<QSize> pictureSize(const QString& path);

    // Copies the whole file into the output file, flushed to disk.
    static bool copyFile(const QString& source, const QString& output, const std::atomic<bool>& cancelled,
                         const Progress& progress, TRError* error);
};
