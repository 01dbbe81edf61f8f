#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// A decoded picture of a movie: rows of RGBA bytes, 4 × width each.
struct TRMoviePicture {
    int width = 0;
    int height = 0;
    QByteArray rgba;
};

// What the movie module does with the FFmpeg libraries. The program declares it and loads the
// module (TRMovieModule) only when a movie is read or written, so a tray program that only
// captures pictures never maps FFmpeg and what it pulls in.
class TRMovieCodec {
public:
    using Progress = std::function<void(double fraction)>;

    virtual ~TRMovieCodec() = default;

    // The movie's duration in seconds; nothing when the file is no movie.
    virtual std::optional<double> durationOf(const QString& path) = 0;
    // Writes the part from start to end (fractions of the duration) as MPEG-4, reporting the
    // share done; errors in TRMovieExporter's domain.
    virtual bool exportRange(const QString& source, double start, double end, const QString& output,
                             const std::atomic<bool>& cancelled, const Progress& progress, TRError* error)
        = 0;
    // Writes the part from start to end as an animated GIF of fps frames a second (frame k shows
    // the movie k / fps seconds after the start), scaled to quality percent of the picture when
    // quality is 98 or less, looping endlessly. Two passes over the movie (the palette, then the
    // frames), so that no more than a few frames are ever held; errors in TRMovieExporter's domain.
    virtual bool exportGif(const QString& source, double start, double end, int fps, int quality, const QString& output,
                           const std::atomic<bool>& cancelled, const Progress& progress, TRError* error)
        = 0;
    // The bytes such a GIF would take: a short GIF is written in memory and measured, a long
    // one reckoned from a few of its frame changes, chosen by how much the movie changes there,
    // written and measured (a fraction of the conversion's work); nothing when the movie cannot
    // be read.
    virtual std::optional<std::uint64_t> estimateGifSize(const QString& source, double start, double end, int fps,
                                                         int quality)
        = 0;
    // The movie's first picture; nothing when the file holds none.
    virtual std::optional<TRMoviePicture> firstPicture(const QString& path) = 0;
    // The width and height of the movie's pictures as its file states them, read without
    // decoding any; nothing when the file is no movie or does not say.
    virtual std::optional<std::pair<int, int>> pictureSize(const QString& path) = 0;
};

// The one function the module exports: its codec, which lives as long as the process.
using TRMovieCodecEntry = TRMovieCodec* (*)();
inline constexpr char trMovieCodecEntryName[] = "tavrilenMovieCodec";
