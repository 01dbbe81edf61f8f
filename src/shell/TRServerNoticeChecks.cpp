#include "shell/TRServerNoticeChecks.h"

#include "foundation/TRNotificationCenter.h"

TRServerNoticeChecks::TRServerNoticeChecks(TRScheduler& scheduler, TRNotificationCenter& notifications,
                                           std::function<void()> check, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_notifications(notifications)
    , m_check(std::move(check))
{
}

TRServerNoticeChecks::~TRServerNoticeChecks()
{
    m_notifications.removeObserver(this);
    m_scheduler.cancel(m_timer);
    for (TRScheduler::TimerId pending : m_pending)
        m_scheduler.cancel(pending);
}

void TRServerNoticeChecks::checkForOTN()
{
    if (!m_started) {
        m_started = true;
        m_check();
        m_notifications.addObserver(
            TRNotificationName::checkForOTNGlobally, this,
            [this](const QString&, const QObject*, const QVariantMap&) { timerMethodForOTN(); });
    }
    m_scheduler.cancel(m_timer);
    m_timer = m_scheduler.scheduledTimer(
        repeatSeconds, [this] { timerMethodForOTN(); }, true);
    timerMethodForOTN();
}

void TRServerNoticeChecks::timerMethodForOTN()
{
    // The ids of checks that already ran are dropped.
    std::erase_if(m_pending, [this](TRScheduler::TimerId id) { return !m_scheduler.isActive(id); });
    m_pending.push_back(m_scheduler.scheduledTimer(
        checkDelaySeconds, [this] { m_check(); }, false));
}
