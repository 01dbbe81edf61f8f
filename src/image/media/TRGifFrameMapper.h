#pragma once

#include "image/media/FFmpegHelpers.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Maps a GIF's frames onto its palette on several threads, each thread a band of rows of every
// frame, and hands the frames on, joined and in their order, on a thread of its own (the
// encoder's) while the caller goes on decoding. With an ordered dither a pixel's colour depends
// only on the pixel and its place in the dither's pattern, so a band maps as its rows of the
// whole frame would; and a thread holds the pictures of its band only.
class TRGifFrameMapper {
public:
    // One thread's mapping of its band of a frame; none when it failed.
    using Mapping = std::function<MovieFrame(const AVFrame* frame)>;
    // The bands of a frame made one frame again; none when it failed.
    using Join = std::function<MovieFrame(const std::vector<MovieFrame>& bands)>;
    // A mapped frame, handed on in order; false stops the work.
    using Take = std::function<bool(AVFrame* mapped)>;

    // A thread for each band's mapping. At most waiting frames are taken ahead of the one handed on.
    TRGifFrameMapper(std::vector<Mapping> mappings, Join join, Take take, int waiting);
    ~TRGifFrameMapper();
    TRGifFrameMapper(const TRGifFrameMapper&) = delete;
    TRGifFrameMapper& operator=(const TRGifFrameMapper&) = delete;

    // Takes a reference to the frame; waits while too many are ahead. False once the work failed.
    bool add(const AVFrame* frame);
    // Waits until every frame added was handed on; false when the work failed.
    bool finish();
    // Whether a mapping (rather than the taking) failed.
    bool mappingFailed() const { return m_mappingFailed; }

private:
    struct Entry {
        MovieFrame frame;
        std::vector<MovieFrame> bands;
        std::size_t mapped = 0;
    };
    void map(std::size_t band);
    void handOn();
    void stop();

    std::vector<Mapping> m_mappings;
    Join m_join;
    Take m_take;
    const std::int64_t m_waiting;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::int64_t, Entry> m_frames;
    std::int64_t m_added = 0;
    std::int64_t m_handed = 0;
    bool m_ending = false;
    bool m_failed = false;
    bool m_mappingFailed = false;
    std::vector<std::thread> m_threads;
};
