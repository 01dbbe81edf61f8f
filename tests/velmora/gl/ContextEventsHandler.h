#pragma once

#include "velmora/IEventsHandler.h"
#include "velmora/gl/EglContext.h"

namespace velmora_test {

// A host's events handler whose only work is making its GL context current on request.
class ContextEventsHandler : public velmora::IEventsHandler {
 public:
  explicit ContextEventsHandler(EglContext* context) : context_(context) {}

  void Rerender() override {}
  void SyncEditorProperties() override {}
  void HighlightCurrentTool() override {}
  void SyncMeasures() override {}
  void UndoRedoStateChanged() override {}
  bool ActivateGLContext() override;
  void SyncRedimValues() override {}
  void SyncRedimPosition() override {}
  void RedimFinished() override {}
  std::shared_ptr<velmora::ITimer> CreateTimer(std::uint32_t, velmora::TimerCallback,
                                               void*) override {
    return {};
  }
  void StartCapturingText() override {}
  void StopCapturingText() override {}

  // The host's context was replaced.
  void SetContext(EglContext* context) { context_ = context; }

  int activations = 0;

 private:
  EglContext* context_;
};

}  // namespace velmora_test
