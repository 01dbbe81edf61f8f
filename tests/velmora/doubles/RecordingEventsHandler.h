#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/IEventsHandler.h"
#include "velmora/doubles/ManualTimer.h"

namespace velmora_test {

// A host that counts redraw requests and makes manual timers, which it keeps weakly so that
// tests can tick them and see when the engine let them go.
class RecordingEventsHandler : public velmora::IEventsHandler {
 public:
  void Rerender() override { ++rerenders; }
  void SyncEditorProperties() override {}
  void HighlightCurrentTool() override {}
  void SyncMeasures() override {}
  void UndoRedoStateChanged() override {}
  bool ActivateGLContext() override { return true; }
  void SyncRedimValues() override {}
  void SyncRedimPosition() override {}
  void RedimFinished() override {}
  std::shared_ptr<velmora::ITimer> CreateTimer(std::uint32_t interval_ms,
                                               velmora::TimerCallback callback,
                                               void* context) override {
    auto timer = std::make_shared<ManualTimer>(interval_ms, callback, context);
    timers.push_back(timer);
    return timer;
  }
  void StartCapturingText() override {}
  void StopCapturingText() override {}

  int rerenders = 0;
  std::vector<std::weak_ptr<ManualTimer>> timers;
};

}  // namespace velmora_test
