#pragma once

#include "recorder/media/TRFFmpegHandles.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

// Pictures on their way from the grabbing thread to the encoding thread, each with its place in
// the movie. Bounded, so a stalled encoder cannot fill the memory: while the queue is full the
// grabber leaves pictures out (the movie shows the previous one longer).
class TRFFmpegFrameQueue {
public:
    struct Item {
        trff::Frame frame;
        std::int64_t index = 0;
    };

    explicit TRFFmpegFrameQueue(std::size_t capacity)
        : m_capacity(capacity)
    {
    }

    // Whether a picture would be refused now (asked before the work of making it).
    bool full()
    {
        std::lock_guard lock(m_mutex);
        return m_closed || m_items.size() >= m_capacity;
    }

    // False when the queue is full or closed.
    bool push(trff::Frame frame, std::int64_t index)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed || m_items.size() >= m_capacity)
                return false;
            m_items.push_back(Item{std::move(frame), index});
        }
        m_ready.notify_one();
        return true;
    }

    // Waits for room while the queue is full; false once it is closed.
    bool pushWhenRoom(trff::Frame frame, std::int64_t index)
    {
        {
            std::unique_lock lock(m_mutex);
            m_room.wait(lock, [this] { return m_closed || m_items.size() < m_capacity; });
            if (m_closed)
                return false;
            m_items.push_back(Item{std::move(frame), index});
        }
        m_ready.notify_one();
        return true;
    }

    // The next picture; waits for one. Nothing once the queue is closed and empty.
    std::optional<Item> pop()
    {
        std::optional<Item> item;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_closed || !m_items.empty(); });
            if (m_items.empty())
                return std::nullopt;
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        m_room.notify_one();
        return item;
    }

    // No more pictures come; what is queued is still handed out.
    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
        m_room.notify_all();
    }

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<Item> m_items;
    bool m_closed = false;
};
