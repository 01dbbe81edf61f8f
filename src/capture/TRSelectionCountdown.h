#pragma once

#include "foundation/TRScheduler.h"

#include <cstdint>
#include <functional>

class TRSelectionOverlays;

// The four-second countdown of a timed capture, drawn on the overlays: the digit goes 4, 3, 2, 1
// while the pie's angle shrinks by 3 degrees every 33 ms, 120 ticks in all. Then the overlays
// stop showing it and the finished work runs.
class TRSelectionCountdown {
public:
    TRSelectionCountdown(TRScheduler& scheduler, TRSelectionOverlays& overlays);
    ~TRSelectionCountdown();
    TRSelectionCountdown(const TRSelectionCountdown&) = delete;
    TRSelectionCountdown& operator=(const TRSelectionCountdown&) = delete;

    // Starts again from the full circle, replacing a running countdown.
    void start(std::function<void()> finished);
    // Nothing more fires; the finished work is dropped.
    void stop();
    bool isRunning() const { return m_timer != 0; }
    std::int64_t digit() const { return m_full; }
    std::int64_t degrees() const { return m_degs; }

private:
    void tick();

    TRScheduler& m_scheduler;
    TRSelectionOverlays& m_overlays;
    TRScheduler::TimerId m_timer = 0;
    std::function<void()> m_finished;
    std::int64_t m_full = 0;
    std::int64_t m_degs = 0;
};
