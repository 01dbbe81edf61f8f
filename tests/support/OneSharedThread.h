#pragma once

#include "support/EventWaits.h"

#include <QThreadPool>

#include <atomic>
#include <memory>

namespace tavrilen::test {

// Qt's shared pool cut to one thread while it lives, as on a machine of one core. Qt's painter
// spreads large fills and image conversions over that pool and waits for them on the main
// thread, so the program's own blocking work must leave it free.
class OneSharedThread {
public:
    OneSharedThread()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    ~OneSharedThread() { QThreadPool::globalInstance()->setMaxThreadCount(m_threads); }
    OneSharedThread(const OneSharedThread&) = delete;
    OneSharedThread& operator=(const OneSharedThread&) = delete;

    // Whether work given to the pool now runs within the time.
    static bool runsWorkWithin(int timeoutMs)
    {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        QThreadPool::globalInstance()->start([ran] { ran->store(true); });
        return waitUntil([ran] { return ran->load(); }, timeoutMs);
    }

private:
    int m_threads;
};

} // namespace tavrilen::test
