#pragma once

#include "foundation/TRScheduler.h"

#include <QPointer>

#include <cstdint>

class QWidget;
class TRLogManager;
class TRProcessType;

// Counts the program's ordinary windows (editor, viewer, preferences, login, about, recording
// frame, notices) that are open. The first one to open makes the program a foreground
// application and activates it; a moment after the last one closes the program goes back to
// the tray alone. Closing the last window never quits the program. Main thread only.
class TRTerminator {
public:
    TRTerminator(TRScheduler& scheduler, TRLogManager& log, TRProcessType& processType);
    ~TRTerminator();

    // A window is shown (it may pass itself to be the one activated).
    void stepIntoForeground(QWidget* window = nullptr);
    // A window was hidden or closed.
    void stepIntoShadows();

    std::uint64_t counter() const { return m_counter; }
    bool awaitingTimer() const { return m_awaitingTimer != 0; }

    static constexpr double shadowsDelaySeconds = 0.1;

private:
    void cancelTimer();
    void _stepIntoForeground();
    void _stepIntoShadows();
    void __stepIntoShadowsOnMainThread();

    TRScheduler& m_scheduler;
    TRLogManager& m_log;
    TRProcessType& m_processType;
    std::uint64_t m_counter = 0;
    TRScheduler::TimerId m_timer = 0;
    std::uint64_t m_awaitingTimer = 0;
    QPointer<QWidget> m_window;
    TRScheduler::TimerId m_activation = 0;
};
