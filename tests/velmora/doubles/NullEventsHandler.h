#pragma once

#include "velmora/IEventsHandler.h"

namespace velmora_test {

// A host's events handler that does nothing and reports its context current.
class NullEventsHandler : public velmora::IEventsHandler {
 public:
  void Rerender() override {}
  void SyncEditorProperties() override {}
  void HighlightCurrentTool() override {}
  void SyncMeasures() override {}
  void UndoRedoStateChanged() override {}
  bool ActivateGLContext() override { return true; }
  void SyncRedimValues() override {}
  void SyncRedimPosition() override {}
  void RedimFinished() override {}
  std::shared_ptr<velmora::ITimer> CreateTimer(std::uint32_t, velmora::TimerCallback,
                                               void*) override {
    return {};
  }
  void StartCapturingText() override {}
  void StopCapturingText() override {}
};

}  // namespace velmora_test
