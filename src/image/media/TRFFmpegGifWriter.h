#pragma once

#include "image/TRMovieCodec.h"
#include "image/media/FFmpegHelpers.h"

#include <cstdint>
#include <functional>
#include <vector>

// Turns a part of a movie into an animated GIF with libavfilter: a first pass over the part
// gathers the colours (palettegen), a second maps each frame onto that palette (paletteuse) and
// encodes it, keeping only the rectangle that changed. Frames stream through both passes, so a
// long movie never sits in memory. One writer per conversion, on the calling thread.
class TRFFmpegGifWriter {
public:
    TRFFmpegGifWriter(const std::atomic<bool>& cancelled, const TRMovieCodec::Progress& progress);

    bool write(const QString& source, double start, double end, int fps, int quality, const QString& output,
               TRError* error);
    std::optional<std::uint64_t> estimate(const QString& source, double start, double end, int fps, int quality);

    // A GIF of up to this many frames is estimated by writing it (its bytes counted, not kept):
    // its size is known.
    static constexpr int exactFrames = 300;
    // A longer one from runs of frames spread over the part: this many runs of so many frames.
    static constexpr int estimateRuns = 4;
    static constexpr int estimateFrames = 12;

private:
    struct Range {
        double from = 0; // seconds
        double to = 0;
    };
    // What one encoding wrote: all its bytes and the size of each frame.
    struct Written {
        std::uint64_t bytes = 0;
        std::vector<std::uint64_t> frames;
    };

    bool openSource(const QString& source, TRError* error);
    // Both passes over the range into the output (a file, or memory when the path is empty).
    bool convert(Range range, int fps, int quality, const QString& output, Written* written, TRError* error);
    // Decodes the range once, sending each frame through the filter chain; every frame that
    // leaves the chain goes to take. The palette, when given, feeds the chain's "pal" input.
    bool pass(Range range, const QString& chain, const AVFrame* palette, double progressFrom, double progressTo,
              const std::function<bool(AVFrame*, AVRational)>& take, TRError* error);
    void report(double fraction);

    const std::atomic<bool>& m_cancelled;
    const TRMovieCodec::Progress& m_progress;
    MovieInput m_input;
    MovieCodec m_decoder;
    AVStream* m_video = nullptr;
    double m_duration = 0;
    int m_lastPercent = -1;
};
