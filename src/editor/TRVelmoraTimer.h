#pragma once

#include "velmora/Velmora.h"

#include <QTimer>

// A repeating engine timer on the main thread's event loop.
class TRVelmoraTimer : public velmora::ITimer {
public:
    TRVelmoraTimer(std::uint32_t intervalMs, velmora::TimerCallback callback, void* context);
    void Start() override;
    void Stop() override;
    void Restart() override;

private:
    QTimer m_timer;
};
