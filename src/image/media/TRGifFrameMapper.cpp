#include "image/media/TRGifFrameMapper.h"

#include <algorithm>

TRGifFrameMapper::TRGifFrameMapper(std::vector<Mapping> mappings, Join join, Take take, int waiting)
    : m_mappings(std::move(mappings))
    , m_join(std::move(join))
    , m_take(std::move(take))
    , m_waiting(std::max<std::int64_t>(1, waiting))
{
    for (std::size_t band = 0; band < m_mappings.size(); ++band)
        m_threads.emplace_back([this, band] { map(band); });
    m_threads.emplace_back([this] { handOn(); });
}

TRGifFrameMapper::~TRGifFrameMapper()
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        if (!m_ending)
            m_failed = true; // left before the end (cancelled, or the decoding failed): nothing more is handed on
    }
    stop();
}

void TRGifFrameMapper::stop()
{
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_ending = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

bool TRGifFrameMapper::add(const AVFrame* frame)
{
    MovieFrame copy(av_frame_clone(frame));
    std::unique_lock<std::mutex> locked(m_lock);
    if (!copy)
        m_failed = m_mappingFailed = true;
    m_changed.wait(locked, [this] { return m_failed || m_added - m_handed < m_waiting; });
    if (m_failed) {
        locked.unlock();
        m_changed.notify_all();
        return false;
    }
    Entry& entry = m_frames[m_added++];
    entry.frame = std::move(copy);
    entry.bands.resize(m_mappings.size());
    locked.unlock();
    m_changed.notify_all();
    return true;
}

bool TRGifFrameMapper::finish()
{
    stop();
    const std::lock_guard<std::mutex> locked(m_lock);
    return !m_failed && m_handed == m_added;
}

void TRGifFrameMapper::map(std::size_t band)
{
    // Each thread maps its band of every frame in turn; a frame stays until all its bands are mapped.
    for (std::int64_t next = 0;; ++next) {
        std::unique_lock<std::mutex> locked(m_lock);
        m_changed.wait(locked, [&] { return m_failed || m_ending || next < m_added; });
        if (m_failed || next >= m_added)
            return;
        Entry& entry = m_frames.at(next);
        const AVFrame* frame = entry.frame.get();
        locked.unlock();
        MovieFrame mapped = m_mappings[band](frame);
        locked.lock();
        if (!mapped) {
            m_failed = m_mappingFailed = true;
        } else {
            entry.bands[band] = std::move(mapped);
            ++entry.mapped;
        }
        locked.unlock();
        m_changed.notify_all();
    }
}

void TRGifFrameMapper::handOn()
{
    for (;;) {
        std::unique_lock<std::mutex> locked(m_lock);
        const auto ready = [this] {
            const auto found = m_frames.find(m_handed);
            return found != m_frames.end() && found->second.mapped == m_mappings.size();
        };
        m_changed.wait(locked, [&] { return m_failed || ready() || (m_ending && m_handed == m_added); });
        if (m_failed || !ready())
            return;
        auto next = m_frames.extract(m_handed);
        locked.unlock();
        next.mapped().frame.reset();
        MovieFrame joined = m_join(next.mapped().bands);
        next.mapped().bands.clear();
        const bool made = bool(joined);
        const bool taken = made && m_take(joined.get());
        joined.reset();
        locked.lock();
        if (taken)
            ++m_handed;
        else
            m_failed = true;
        if (!made)
            m_mappingFailed = true;
        locked.unlock();
        m_changed.notify_all();
    }
}
