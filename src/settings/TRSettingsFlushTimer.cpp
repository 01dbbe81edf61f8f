#include "settings/TRSettingsFlushTimer.h"

TRSettingsFlushTimer::TRSettingsFlushTimer(TRScheduler& scheduler, std::function<void()> flush)
    : m_scheduler(scheduler)
    , m_flush(std::move(flush))
{
}

TRSettingsFlushTimer::~TRSettingsFlushTimer()
{
    if (m_timer)
        m_scheduler.cancel(m_timer);
}

void TRSettingsFlushTimer::start()
{
    if (m_timer)
        m_scheduler.cancel(m_timer);
    m_timer = m_scheduler.singleShot(delay, [this] { fire(); });
}

void TRSettingsFlushTimer::flushPending()
{
    if (!isPending())
        return;
    m_scheduler.cancel(m_timer);
    fire();
}

bool TRSettingsFlushTimer::isPending() const
{
    return m_timer != 0 && m_scheduler.isActive(m_timer);
}

void TRSettingsFlushTimer::fire()
{
    m_timer = 0;
    if (m_flush)
        m_flush();
}
