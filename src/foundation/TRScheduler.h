#pragma once

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>

// Clock and timers of the program. Every timer fires on the main thread; a timer may be
// scheduled or cancelled from any thread, and a cancelled timer never fires. Tests replace the
// real scheduler by a manual one, so delays, retries and caches run without waiting.
class TRScheduler {
public:
    using TimerId = std::uint64_t;
    using Callback = std::function<void()>;

    virtual ~TRScheduler() = default;

    // Wall-clock time (for time stamps and dates).
    virtual QDateTime now() const = 0;
    // Monotonic time (for intervals); never jumps when the wall clock is set.
    virtual std::chrono::milliseconds monotonicNow() const = 0;

    // Runs the callback once after the interval; answers the timer's id (never 0).
    virtual TimerId singleShot(std::chrono::milliseconds interval, Callback callback) = 0;
    // Runs the callback every interval until cancelled.
    virtual TimerId repeating(std::chrono::milliseconds interval, Callback callback) = 0;
    // Stops the timer; unknown or finished ids are ignored.
    virtual void cancel(TimerId id) = 0;
    // True while the timer may still fire.
    virtual bool isActive(TimerId id) const = 0;

    // The timer forms the rest of the program speaks in: an interval in seconds and a flag.
    TimerId scheduledTimer(double seconds, Callback callback, bool repeats);
};

// Converts an interval in seconds (as the settings and protocols give them) to milliseconds.
std::chrono::milliseconds trSeconds(double seconds);
