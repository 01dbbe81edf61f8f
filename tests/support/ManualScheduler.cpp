#include "support/ManualScheduler.h"

namespace tavrilen::test {

ManualScheduler::ManualScheduler(QDateTime start)
    : m_start(std::move(start))
{
}

QDateTime ManualScheduler::now() const
{
    std::lock_guard lock(m_mutex);
    return m_start.addMSecs(m_elapsed.count());
}

std::chrono::milliseconds ManualScheduler::monotonicNow() const
{
    std::lock_guard lock(m_mutex);
    return m_elapsed;
}

TRScheduler::TimerId ManualScheduler::singleShot(std::chrono::milliseconds interval, Callback callback)
{
    return add(interval, std::move(callback), false);
}

TRScheduler::TimerId ManualScheduler::repeating(std::chrono::milliseconds interval, Callback callback)
{
    return add(interval, std::move(callback), true);
}

TRScheduler::TimerId ManualScheduler::add(std::chrono::milliseconds interval, Callback callback, bool repeats)
{
    std::lock_guard lock(m_mutex);
    const TimerId id = m_nextId++;
    m_entries[id] = Entry{m_elapsed + interval, interval, repeats, std::move(callback)};
    return id;
}

void ManualScheduler::cancel(TimerId id)
{
    std::lock_guard lock(m_mutex);
    m_entries.erase(id);
}

bool ManualScheduler::isActive(TimerId id) const
{
    std::lock_guard lock(m_mutex);
    return m_entries.count(id) != 0;
}

void ManualScheduler::advance(std::chrono::milliseconds by)
{
    std::unique_lock lock(m_mutex);
    const auto target = m_elapsed + by;
    for (;;) {
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.due <= target && (next == m_entries.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_entries.end())
            break;
        m_elapsed = next->second.due;
        Callback callback = next->second.callback;
        if (next->second.repeats)
            next->second.due += std::max(next->second.interval, std::chrono::milliseconds(1));
        else
            m_entries.erase(next);
        lock.unlock();
        callback();
        lock.lock();
    }
    m_elapsed = target;
}

void ManualScheduler::setNow(const QDateTime& wallClock)
{
    std::lock_guard lock(m_mutex);
    m_start = wallClock.addMSecs(-m_elapsed.count());
}

std::size_t ManualScheduler::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace tavrilen::test
