#include "editor/TRVelmoraTimer.h"

TRVelmoraTimer::TRVelmoraTimer(std::uint32_t intervalMs, velmora::TimerCallback callback, void* context)
{
    m_timer.setInterval(static_cast<int>(intervalMs));
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [callback, context] {
        if (callback)
            callback(context);
    });
}

void TRVelmoraTimer::Start()
{
    m_timer.start();
}

void TRVelmoraTimer::Stop()
{
    m_timer.stop();
}

void TRVelmoraTimer::Restart()
{
    m_timer.start();
}
