#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The pictures of a desktop's screen cast on their way into a recording: the cast's reader puts
// each frame as it comes (on PipeWire's thread), the recording takes the newest at its own frame
// rate (a desktop sends frames only when the screen changes). Only the newest is kept. Safe
// from any thread; shared by the recorder, which feeds it, and the recording module.
class TRCastPictures {
public:
    // Byte orders of a picture's pixels in memory.
    enum class Layout { BGRX, BGRA, RGBX, RGBA, RGB, BGR };

    struct Picture {
        const unsigned char* data = nullptr;
        int stride = 0;
        QSize size;
        Layout layout = Layout::BGRX;
        // Counts the pictures put so far: a new number is a new picture.
        std::uint64_t number = 0;
    };

    static int bytesPerPixel(Layout layout) { return layout == Layout::RGB || layout == Layout::BGR ? 3 : 4; }

    // The recorded area of a monitor in its frames: the area (a rectangle of the monitor of that
    // size, in the desktop's units) scaled to the frames' pixels, kept inside them, with an even
    // width and height; empty when nothing of it is in the frames.
    static QRect cropInFrame(const QRect& area, const QSize& monitor, const QSize& frame)
    {
        if (monitor.isEmpty() || frame.isEmpty())
            return {};
        const double sx = double(frame.width()) / monitor.width();
        const double sy = double(frame.height()) / monitor.height();
        const int left = int(area.x() * sx + 0.5);
        const int top = int(area.y() * sy + 0.5);
        const int right = int((area.x() + area.width()) * sx + 0.5);
        const int bottom = int((area.y() + area.height()) * sy + 0.5);
        QRect crop = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(), frame));
        crop.setWidth(crop.width() & ~1);
        crop.setHeight(crop.height() & ~1);
        return crop.isEmpty() ? QRect() : crop;
    }

    // A frame as the cast gives it; copied (the cast lends it only for the call).
    void put(const unsigned char* data, int stride, const QSize& size, Layout layout)
    {
        const int row = size.width() * bytesPerPixel(layout);
        if (!data || size.isEmpty() || stride < row)
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_ended)
                return;
            m_bytes.resize(std::size_t(row) * std::size_t(size.height()));
            for (int y = 0; y < size.height(); ++y)
                std::memcpy(m_bytes.data() + std::size_t(y) * std::size_t(row), data + std::size_t(y) * std::size_t(stride),
                            std::size_t(row));
            m_stride = row;
            m_size = size;
            m_layout = layout;
            ++m_number;
        }
        m_changed.notify_all();
    }

    // The cast ended (the desktop stopped it, or its stream failed): no picture follows.
    void end(const QString& reason)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_ended)
                return;
            m_ended = true;
            m_reason = reason;
        }
        m_changed.notify_all();
    }

    bool ended() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    QString endReason() const
    {
        std::lock_guard lock(m_mutex);
        return m_reason;
    }

    // Waits until the first picture has come, the cast has ended, `stop` is set or the time is
    // up; the first picture's size, or nothing.
    std::optional<QSize> waitForFirst(std::chrono::milliseconds timeout, const std::function<bool()>& stop)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        std::unique_lock lock(m_mutex);
        while (m_number == 0 && !m_ended && !stop()) {
            if (std::chrono::steady_clock::now() >= until)
                return std::nullopt;
            // Woken by a picture or the end; `stop` is looked at every few milliseconds.
            m_changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (m_number == 0)
            return std::nullopt;
        return m_size;
    }

    // Runs `use` with the newest picture, the store locked (no picture is put meanwhile); false
    // when there is none yet.
    bool withNewest(const std::function<void(const Picture&)>& use) const
    {
        std::lock_guard lock(m_mutex);
        if (m_number == 0)
            return false;
        use(Picture{m_bytes.data(), m_stride, m_size, m_layout, m_number});
        return true;
    }

    std::uint64_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_number;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<unsigned char> m_bytes;
    int m_stride = 0;
    QSize m_size;
    Layout m_layout = Layout::BGRX;
    std::uint64_t m_number = 0;
    bool m_ended = false;
    QString m_reason;
};
