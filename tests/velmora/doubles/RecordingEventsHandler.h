#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/IEventsHandler.h"
#include "velmora/doubles/ManualTimer.h"

namespace velmora_test {

// A host that notes every call it receives, in order, and makes manual timers, which it keeps
// weakly so that tests can tick them and see when the engine let them go.
class RecordingEventsHandler : public velmora::IEventsHandler {
 public:
  void Rerender() override {
    ++rerenders;
    calls.push_back("Rerender");
  }
  void SyncEditorProperties() override { calls.push_back("SyncEditorProperties"); }
  void HighlightCurrentTool() override { calls.push_back("HighlightCurrentTool"); }
  void SyncMeasures() override { calls.push_back("SyncMeasures"); }
  void UndoRedoStateChanged() override { calls.push_back("UndoRedoStateChanged"); }
  bool ActivateGLContext() override {
    calls.push_back("ActivateGLContext");
    return true;
  }
  void SyncRedimValues() override { calls.push_back("SyncRedimValues"); }
  void SyncRedimPosition() override { calls.push_back("SyncRedimPosition"); }
  void RedimFinished() override { calls.push_back("RedimFinished"); }
  std::shared_ptr<velmora::ITimer> CreateTimer(std::uint32_t interval_ms,
                                               velmora::TimerCallback callback,
                                               void* context) override {
    calls.push_back("CreateTimer");
    auto timer = std::make_shared<ManualTimer>(interval_ms, callback, context);
    timers.push_back(timer);
    return timer;
  }
  void StartCapturingText() override { calls.push_back("StartCapturingText"); }
  void StopCapturingText() override { calls.push_back("StopCapturingText"); }

  int rerenders = 0;
  std::vector<std::string> calls;
  std::vector<std::weak_ptr<ManualTimer>> timers;
};

}  // namespace velmora_test
