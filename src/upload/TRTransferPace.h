#pragma once

#include <QtGlobal>

#include <chrono>

// When a transfer's worker passes its progress on to the main thread: after each step of the
// body, but no more often than the eye follows a progress line, and always at the body's end.
// Every report refreshes the tray's menu and icon (and the panel that shows them), on a core the
// transfer may share: a report per 256 KiB made hundreds a second on a fast connection.
class TRTransferPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds interval{40};

    explicit TRTransferPace(qint64 step)
        : m_step(step)
    {
    }

    // Whether `written` bytes of `total` are to be reported now (then they count as reported).
    bool report(qint64 written, qint64 total, Clock::time_point now = Clock::now())
    {
        const bool end = written == total && written > m_reported;
        const bool stepped = written - m_reported >= m_step && (m_reported == 0 || now - m_reportedAt >= interval);
        if (!end && !stepped)
            return false;
        m_reported = written;
        m_reportedAt = now;
        return true;
    }
    qint64 reported() const { return m_reported; }

private:
    qint64 m_step;
    qint64 m_reported = 0;
    Clock::time_point m_reportedAt;
};
