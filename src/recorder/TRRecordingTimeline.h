#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The time of a recording's captured pictures and sound, in the capture clock's units: what is
// captured before the start or while paused is left out, and what follows a pause is moved back
// by the pause's length, so the movie runs on without a gap. Safe from any thread.
class TRRecordingTimeline {
public:
    void start(std::int64_t at)
    {
        std::lock_guard lock(m_mutex);
        m_start = at;
    }
    void pause(std::int64_t at)
    {
        std::lock_guard lock(m_mutex);
        if (!m_pausedSince)
            m_pausedSince = at;
    }
    void resume(std::int64_t at)
    {
        std::lock_guard lock(m_mutex);
        if (m_pausedSince && at >= *m_pausedSince)
            m_pauses.emplace_back(*m_pausedSince, at);
        m_pausedSince.reset();
    }
    std::optional<std::int64_t> startedAt() const
    {
        std::lock_guard lock(m_mutex);
        return m_start;
    }
    // Where a capture at that time goes in the movie; nothing when it is left out.
    std::optional<std::int64_t> movieTime(std::int64_t at) const
    {
        std::lock_guard lock(m_mutex);
        if (!m_start || at < *m_start || (m_pausedSince && at >= *m_pausedSince))
            return std::nullopt;
        std::int64_t shift = 0;
        for (const auto& [begin, end] : m_pauses) {
            if (at >= end)
                shift += end - begin;
            else if (at >= begin)
                return std::nullopt;
        }
        return at - *m_start - shift;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<std::int64_t> m_start;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_pauses;
    std::optional<std::int64_t> m_pausedSince;
};
