#include "shell/TRTerminator.h"

#include "foundation/TRLogManager.h"
#include "shell/TRProcessType.h"

#include <QWidget>

TRTerminator::TRTerminator(TRScheduler& scheduler, TRLogManager& log, TRProcessType& processType)
    : m_scheduler(scheduler)
    , m_log(log)
    , m_processType(processType)
{
}

TRTerminator::~TRTerminator()
{
    cancelTimer();
    if (m_activation)
        m_scheduler.cancel(m_activation);
}

void TRTerminator::cancelTimer()
{
    if (m_timer)
        m_scheduler.cancel(m_timer);
    m_timer = 0;
}

void TRTerminator::stepIntoForeground(QWidget* window)
{
    if (m_counter > 0) {
        if (m_awaitingTimer == 1) {
            // A window closed a moment ago and another opens: stay in the foreground.
            cancelTimer();
            m_awaitingTimer = 0;
        } else {
            ++m_counter;
        }
        return;
    }
    cancelTimer();
    if (m_processType.transformToForegroundApplication())
        m_counter = 1;
    else
        m_log.addError(QStringLiteral("TRTerminator"), QStringLiteral("Cannot step into foreground"), std::nullopt,
                       TR_LOG_ORIGIN);
    m_window = window;
    if (!m_activation)
        m_activation = m_scheduler.singleShot(std::chrono::milliseconds(0), [this] { _stepIntoForeground(); });
}

void TRTerminator::_stepIntoForeground()
{
    m_activation = 0;
    m_processType.activateIgnoringOtherApps(m_window.data());
}

void TRTerminator::stepIntoShadows()
{
    _stepIntoShadows();
}

void TRTerminator::_stepIntoShadows()
{
    if (m_counter == 0)
        return;
    if (m_counter > 1) {
        --m_counter;
        return;
    }
    m_awaitingTimer = 1;
    cancelTimer();
    m_timer = m_scheduler.scheduledTimer(
        shadowsDelaySeconds,
        [this] {
            m_timer = 0;
            __stepIntoShadowsOnMainThread();
        },
        false);
}

void TRTerminator::__stepIntoShadowsOnMainThread()
{
    const int status = m_processType.transformToUIElementApplication();
    if (status != 0) {
        // Still in the foreground with one window counted: the next window cancels the switch.
        m_log.addError(QStringLiteral("TRTerminator"), QStringLiteral("Cannot step into the shadows (%1)").arg(status),
                       std::nullopt, TR_LOG_ORIGIN);
        return;
    }
    m_counter = 0;
    m_awaitingTimer = 0;
}
