#pragma once

#include "foundation/TRScheduler.h"

#include <functional>

// Writes the settings a while after the last edit: every edit is stored in the tree at once,
// and a burst of edits leads to one write, two seconds after the last. The write runs where
// the scheduler's timers fire, the main thread, where the panes edit the tree, so a write
// never overlaps an edit.
class TRSettingsFlushTimer {
public:
    static constexpr std::chrono::milliseconds delay{2000};

    TRSettingsFlushTimer(TRScheduler& scheduler, std::function<void()> flush);
    ~TRSettingsFlushTimer();
    TRSettingsFlushTimer(const TRSettingsFlushTimer&) = delete;
    TRSettingsFlushTimer& operator=(const TRSettingsFlushTimer&) = delete;

    // An edit was made: the write waits two seconds more.
    void start();
    // Writes at once what waits (at quit); nothing when nothing waits.
    void flushPending();
    bool isPending() const;

private:
    void fire();

    TRScheduler& m_scheduler;
    const std::function<void()> m_flush;
    TRScheduler::TimerId m_timer = 0;
};
