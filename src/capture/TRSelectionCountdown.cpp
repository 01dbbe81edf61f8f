#include "capture/TRSelectionCountdown.h"

#include "capture/TRSelectionOverlays.h"

namespace TRSelectionCountdownDetail {

constexpr std::chrono::milliseconds tickInterval{33};
constexpr std::int64_t startDigit = 4;
constexpr std::int64_t fullCircle = 360;

} // namespace TRSelectionCountdownDetail

using namespace TRSelectionCountdownDetail;

TRSelectionCountdown::TRSelectionCountdown(TRScheduler& scheduler, TRSelectionOverlays& overlays)
    : m_scheduler(scheduler)
    , m_overlays(overlays)
{
}

TRSelectionCountdown::~TRSelectionCountdown()
{
    stop();
}

void TRSelectionCountdown::start(std::function<void()> finished)
{
    stop();
    m_full = startDigit;
    m_degs = fullCircle;
    m_finished = std::move(finished);
    m_timer = m_scheduler.repeating(tickInterval, [this] { tick(); });
}

void TRSelectionCountdown::stop()
{
    if (m_timer)
        m_scheduler.cancel(m_timer);
    m_timer = 0;
    m_finished = nullptr;
}

void TRSelectionCountdown::tick()
{
    m_degs -= 3;
    m_full = (m_degs - 1) / 90 + 1;
    if (m_degs >= 1) {
        m_overlays.setFull(std::uint64_t(m_full), std::uint64_t(m_degs));
        return;
    }
    m_overlays.clearTiming();
    const std::function<void()> finished = std::move(m_finished);
    stop();
    if (finished)
        finished();
}
