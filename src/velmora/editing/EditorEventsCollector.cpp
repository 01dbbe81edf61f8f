#include "velmora/editing/EditorEventsCollector.h"

#include <algorithm>
#include <new>

#include "velmora/editing/GuardedTimer.h"

namespace velmora {

EditorEventsCollector::EditorEventsCollector(
    const std::shared_ptr<IEventsCollector>& events_collector)
    : events_collector_(events_collector) {}

bool EditorEventsCollector::IsReady() const { return events_collector_->IsReady(); }

void EditorEventsCollector::BeginBatch() { events_collector_->BeginBatch(); }

void EditorEventsCollector::EndBatch() { events_collector_->EndBatch(); }

void EditorEventsCollector::Rerender() { events_collector_->Rerender(); }

bool EditorEventsCollector::ActivateGLContext() { return events_collector_->ActivateGLContext(); }

void EditorEventsCollector::StartCapturingText() { events_collector_->StartCapturingText(); }

void EditorEventsCollector::StopCapturingText() { events_collector_->StopCapturingText(); }

std::shared_ptr<ITimer> EditorEventsCollector::CreateTimer(std::uint32_t interval_ms,
                                                           TimerCallback callback, void* context) {
  if (timers_cancelled_) return {};
  std::shared_ptr<GuardedTimer> timer(new (std::nothrow) GuardedTimer(callback, context));
  if (!timer) return {};
  auto host_timer = events_collector_->CreateTimer(interval_ms, &GuardedTimer::Tick, timer.get());
  if (!host_timer) return {};
  timer->SetHostTimer(host_timer);
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](const std::weak_ptr<GuardedTimer>& t) { return t.expired(); }),
                timers_.end());
  timers_.push_back(timer);
  return timer;
}

void EditorEventsCollector::RedimFinished() { events_collector_->RedimFinished(); }

void EditorEventsCollector::CancelTimers() {
  timers_cancelled_ = true;
  for (const auto& weak : timers_) {
    if (auto timer = weak.lock()) timer->Cancel();
  }
  timers_.clear();
}

void EditorEventsCollector::OnEditorPropertiesChanged() {
  events_collector_->EditorPropertiesChanged();
}

void EditorEventsCollector::OnEditorToolChanged() { events_collector_->EditorToolChanged(); }

void EditorEventsCollector::HandleUndoRedoStateChanged() {
  events_collector_->OnUndoRedoStateChanged();
}

void EditorEventsCollector::HandleMeasuresChanged() { events_collector_->OnMeasuresChanged(); }

void EditorEventsCollector::OnRedimVisibleRectChanged() {
  events_collector_->RedimVisibleRectChanged();
}

void EditorEventsCollector::OnRedimSizesChanged() { events_collector_->RedimSizesChanged(); }

}  // namespace velmora
