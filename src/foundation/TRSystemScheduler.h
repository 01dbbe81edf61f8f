#pragma once

#include "foundation/TRScheduler.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <mutex>

class QTimer;

// The real scheduler: QTimers living on the main thread. Calls from other threads are
// forwarded to the main thread; the bookkeeping is guarded so that a cancel from any thread
// wins over a firing that is already queued.
class TRSystemScheduler final : public TRScheduler {
public:
    TRSystemScheduler();
    ~TRSystemScheduler() override;

    QDateTime now() const override;
    std::chrono::milliseconds monotonicNow() const override;
    TimerId singleShot(std::chrono::milliseconds interval, Callback callback) override;
    TimerId repeating(std::chrono::milliseconds interval, Callback callback) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

private:
    struct Entry {
        Callback callback;
        bool repeats = false;
        QTimer* timer = nullptr; // owned by the main thread
    };

    TimerId add(std::chrono::milliseconds interval, Callback callback, bool repeats);
    void startOnMainThread(TimerId id, std::chrono::milliseconds interval);
    void fire(TimerId id);

    QElapsedTimer m_clock;
    QObject m_context; // lives on the main thread; receives the queued calls
    mutable std::mutex m_mutex;
    std::map<TimerId, Entry> m_entries;
    TimerId m_nextId = 1;
};
