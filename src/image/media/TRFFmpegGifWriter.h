#pragma once

#include "image/TRMovieCodec.h"
#include "image/media/FFmpegHelpers.h"

#include <cstdint>
#include <functional>
#include <vector>

// Turns a part of a movie into an animated GIF with libavfilter: a first pass over the part
// gathers the colours (palettegen), a second maps each frame onto that palette (paletteuse) and
// encodes it, keeping only the rectangle that changed. Frames stream through both passes, so a
// long movie never sits in memory. One writer per conversion, called on one thread; the second
// pass maps and encodes on threads of its own while that thread decodes.
class TRFFmpegGifWriter {
public:
    TRFFmpegGifWriter(const std::atomic<bool>& cancelled, const TRMovieCodec::Progress& progress);

    bool write(const QString& source, double start, double end, int fps, int quality, const QString& output,
               TRError* error);
    std::optional<std::uint64_t> estimate(const QString& source, double start, double end, int fps, int quality);

    // The estimate measures this many pairs of neighbouring frames, chosen by how much the movie
    // changes between them (a GIF of no more frames than that is measured whole): one pass that
    // decodes the part up to the last pair, and only those frames mapped and encoded.
    static constexpr int samplePairs = 8;
    // Pictures within one GIF frame and so many of the movie's pictures of a wanted frame's time
    // are all decoded (the frame rate's choice of picture stays exact); elsewhere pictures no
    // other picture refers to are skipped.
    static constexpr double nearPictures = 2;
    static constexpr int estimateDecoderThreads = 1;
    // The movie's pictures on either side of a GIF frame whose sizes tell how much changes there.
    static constexpr double activityPictures = 4.5;
    // A compressed picture this small says only that nothing changed (a still screen's pictures
    // take some 20 bytes at any size); a change of a few pixels takes more.
    static constexpr int unchangedPictureBytes = 64;
    // Of a frame this many rows high or more, the estimate maps at most this share of the
    // frame's rows (one in so many), in bands of so many rows (the dither's pattern).
    static constexpr int bandedRows = 480;
    static constexpr int mappedShare = 6;
    static constexpr int bandRows = 8;

    // The threads that map bands of the GIF's frames onto its palette: two where the program may
    // use two processors or more (the encoder, which takes the frames in turn, is then the
    // slowest step; a third thread holds more pictures for no speed). Bands start on rows of the
    // dither's pattern; so many frames wait at most; the mapping pass decodes on so many threads.
    static int mappingThreads();
    static constexpr int mappingBandRows = 8;
    static constexpr int mappingWaiting = 2;
    static constexpr int mappingPassDecoderThreads = 1;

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

    // What a filter graph's input takes.
    struct FrameShape {
        int width = 0;
        int height = 0;
        int format = 0;
        AVRational timeBase{1, 1};
        AVRational aspect{1, 1};
    };
    struct Graph {
        MovieGraph graph;
        AVFilterContext* in = nullptr;
        AVFilterContext* out = nullptr;
        AVRational outBase{1, 1};
    };

    // decoderThreads: 0 for the decoder's own choice.
    bool openSource(const QString& source, TRError* error, int decoderThreads = 0);
    bool openDecoder(int threads, TRError* error);
    // The chain between "in" and "out" (and "pal", fed the palette, when one is given).
    static bool makeGraph(const QString& chain, const FrameShape& shape, const AVFrame* palette, Graph* made,
                          TRError* error);
    // Every frame that leaves the graph so far goes to take.
    static bool drain(Graph& graph, AVFrame* filtered, const std::function<bool(AVFrame*, AVRational)>& take,
                      TRError* error);
    // Both passes over the range into the output (a file, or memory when the path is empty).
    bool convert(Range range, int fps, int quality, const QString& output, Written* written, TRError* error);
    // Decodes the range once, sending each frame through the filter chain; every frame that
    // leaves the chain goes to take. The palette, when given, feeds the chain's "pal" input.
    // The decoding stops early once enough says so; where wantedNear says no frame is wanted
    // near a picture's time (seconds of the movie), pictures nothing refers to are not decoded.
    bool pass(Range range, const QString& chain, const AVFrame* palette, double progressFrom, double progressTo,
              const std::function<bool(AVFrame*, AVRational)>& take, TRError* error,
              const std::function<bool()>& enough = {}, const std::function<bool(double)>& wantedNear = {});
    void report(double fraction);

    const std::atomic<bool>& m_cancelled;
    const TRMovieCodec::Progress& m_progress;
    MovieInput m_input;
    MovieCodec m_decoder;
    AVStream* m_video = nullptr;
    double m_duration = 0;
    int m_lastPercent = -1;
};
