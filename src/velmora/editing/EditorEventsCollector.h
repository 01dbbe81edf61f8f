#pragma once

#include <memory>
#include <vector>

#include "velmora/editing/IEventsCollector.h"

namespace velmora {

class GuardedTimer;

// One editor's door to the events collector it shares with its activation. Everything passes
// through, except that the timers it makes are guarded and remembered, so that the editor can
// cancel all of them at once when it goes: their callbacks carry plain pointers into the
// editor's parts.
class EditorEventsCollector : public IEventsCollector {
 public:
  // events_collector must not be empty.
  explicit EditorEventsCollector(const std::shared_ptr<IEventsCollector>& events_collector);

  bool IsReady() const override;
  void BeginBatch() override;
  void EndBatch() override;
  void Rerender() override;
  bool ActivateGLContext() override;
  void StartCapturingText() override;
  void StopCapturingText() override;
  // Empty once the timers were cancelled.
  std::shared_ptr<ITimer> CreateTimer(std::uint32_t interval_ms, TimerCallback callback,
                                      void* context) override;
  void RedimFinished() override;

  // Stops every live timer made here; none fires or starts again, and no new one is made.
  void CancelTimers();

 protected:
  void OnEditorPropertiesChanged() override;
  void OnEditorToolChanged() override;
  void HandleUndoRedoStateChanged() override;
  void HandleMeasuresChanged() override;
  void OnRedimVisibleRectChanged() override;
  void OnRedimSizesChanged() override;

 private:
  std::shared_ptr<IEventsCollector> events_collector_;
  std::vector<std::weak_ptr<GuardedTimer>> timers_;
  bool timers_cancelled_ = false;
};

}  // namespace velmora
