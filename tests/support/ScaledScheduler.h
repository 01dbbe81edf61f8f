#pragma once

#include "foundation/TRSystemScheduler.h"

namespace tavrilen::test {

// The real clock with every timer's interval scaled down: waits of seconds (retries, back-off,
// the link step's delay) pass in milliseconds while the network and the event loop run for
// real. A timer never fires sooner than its scaled interval, and in the order of those.
class ScaledScheduler final : public TRScheduler {
public:
    explicit ScaledScheduler(double factor)
        : m_factor(factor)
    {
    }

    QDateTime now() const override { return m_clock.now(); }
    std::chrono::milliseconds monotonicNow() const override { return m_clock.monotonicNow(); }
    TimerId singleShot(std::chrono::milliseconds interval, Callback callback) override
    {
        return m_clock.singleShot(scaled(interval), std::move(callback));
    }
    TimerId repeating(std::chrono::milliseconds interval, Callback callback) override
    {
        return m_clock.repeating(scaled(interval), std::move(callback));
    }
    void cancel(TimerId id) override { m_clock.cancel(id); }
    bool isActive(TimerId id) const override { return m_clock.isActive(id); }

private:
    std::chrono::milliseconds scaled(std::chrono::milliseconds interval) const
    {
        return std::chrono::milliseconds(static_cast<std::int64_t>(double(interval.count()) * m_factor));
    }

    TRSystemScheduler m_clock;
    const double m_factor;
};

} // namespace tavrilen::test
