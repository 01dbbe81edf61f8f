#pragma once

#include "image/TRMovieCodec.h"

// The movie codec of the FFmpeg libraries: the re-encoding of a part of a movie as H.264 in
// MPEG-4 with its audio packets copied, and animated GIFs. Lives in the movie module, never in the program itself.
class TRFFmpegMovieCodec final : public TRMovieCodec {
public:
    std::optional<double> durationOf(const QString& path) override;
    bool exportRange(const QString& source, double start, double end, const QString& output,
                     const std::atomic<bool>& cancelled, const Progress& progress, TRError* error) override;
    bool exportGif(const QString& source, double start, double end, int fps, int quality, const QString& output,
                   const std::atomic<bool>& cancelled, const Progress& progress, TRError* error) override;
    std::optional<std::uint64_t> estimateGifSize(const QString& source, double start, double end, int fps,
                                                 int quality) override;
    std::optional<TRMoviePicture> firstPicture(const QString& path) override;
    std::optional<std::pair<int, int>> pictureSize(const QString& path) override;

private:
    static void givePicturesBack();
};
