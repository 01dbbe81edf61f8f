#pragma once

#include "foundation/TRScheduler.h"

#include <map>
#include <mutex>

namespace tavrilen::test {

// A scheduler whose clock moves only when the test says so. advance() fires every timer that
// falls due, in time order, each at its own moment.
class ManualScheduler final : public TRScheduler {
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2024, 5, 5), QTime(7, 8, 9)));

    QDateTime now() const override;
    std::chrono::milliseconds monotonicNow() const override;
    TimerId singleShot(std::chrono::milliseconds interval, Callback callback) override;
    TimerId repeating(std::chrono::milliseconds interval, Callback callback) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

    void advance(std::chrono::milliseconds by);
    void setNow(const QDateTime& wallClock);
    // Timers waiting to fire.
    std::size_t pendingCount() const;

private:
    struct Entry {
        std::chrono::milliseconds due;
        std::chrono::milliseconds interval;
        bool repeats;
        Callback callback;
    };
    TimerId add(std::chrono::milliseconds interval, Callback callback, bool repeats);

    mutable std::recursive_mutex m_mutex;
    QDateTime m_start;
    std::chrono::milliseconds m_elapsed{0};
    std::map<TimerId, Entry> m_entries;
    TimerId m_nextId = 1;
};

} // namespace tavrilen::test
