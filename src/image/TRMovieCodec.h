#pragma once

#include "foundation/TRError.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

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
};

// The one function the module exports: its codec, which lives as long as the process.
using TRMovieCodecEntry = TRMovieCodec* (*)();
inline constexpr char trMovieCodecEntryName[] = "tavrilenMovieCodec";
