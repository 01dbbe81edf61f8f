#include "foundation/TRSystemScheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

TRSystemScheduler::TRSystemScheduler()
{
    m_clock.start();
    if (auto* app = QCoreApplication::instance())
        m_context.moveToThread(app->thread());
}

TRSystemScheduler::~TRSystemScheduler()
{
    std::map<TimerId, Entry> entries;
    {
        std::lock_guard lock(m_mutex);
        entries.swap(m_entries);
    }
    for (auto& [id, entry] : entries)
        delete entry.timer;
}

QDateTime TRSystemScheduler::now() const
{
    return QDateTime::currentDateTime();
}

std::chrono::milliseconds TRSystemScheduler::monotonicNow() const
{
    return std::chrono::milliseconds(m_clock.elapsed());
}

TRScheduler::TimerId TRSystemScheduler::singleShot(std::chrono::milliseconds interval, Callback callback)
{
    return add(interval, std::move(callback), false);
}

TRScheduler::TimerId TRSystemScheduler::repeating(std::chrono::milliseconds interval, Callback callback)
{
    return add(interval, std::move(callback), true);
}

TRScheduler::TimerId TRSystemScheduler::add(std::chrono::milliseconds interval, Callback callback, bool repeats)
{
    TimerId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_entries[id] = Entry{std::move(callback), repeats, nullptr};
    }
    if (QThread::currentThread() == m_context.thread())
        startOnMainThread(id, interval);
    else
        QMetaObject::invokeMethod(
            &m_context, [this, id, interval] { startOnMainThread(id, interval); }, Qt::QueuedConnection);
    return id;
}

void TRSystemScheduler::startOnMainThread(TimerId id, std::chrono::milliseconds interval)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return; // cancelled before it started
    auto* timer = new QTimer(&m_context);
    timer->setSingleShot(!it->second.repeats);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &m_context, [this, id] { fire(id); });
    timer->start(interval);
    it->second.timer = timer;
}

void TRSystemScheduler::fire(TimerId id)
{
    // Callbacks are copied, run and destroyed outside the lock: what they own may cancel
    // timers of its own when it goes away.
    Callback callback;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        if (it->second.repeats) {
            callback = it->second.callback;
        } else {
            callback = std::move(it->second.callback);
            it->second.timer->deleteLater();
            m_entries.erase(it);
        }
    }
    if (callback)
        callback();
}

void TRSystemScheduler::cancel(TimerId id)
{
    QTimer* timer = nullptr;
    Callback dropped; // destroyed after the lock is released
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        timer = it->second.timer;
        dropped = std::move(it->second.callback);
        m_entries.erase(it);
    }
    if (!timer)
        return;
    if (QThread::currentThread() == m_context.thread()) {
        timer->stop();
        timer->deleteLater();
    } else {
        QMetaObject::invokeMethod(
            timer,
            [timer] {
                timer->stop();
                timer->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

bool TRSystemScheduler::isActive(TimerId id) const
{
    std::lock_guard lock(m_mutex);
    return m_entries.count(id) != 0;
}
