#pragma once

namespace velmora {

// Selection frames: told on every tick of the shared dash-animation timer.
class ISelectionFrameStepChangedObserver {
 public:
  virtual ~ISelectionFrameStepChangedObserver() = default;
  virtual void OnSelectionFrameStepChanged() = 0;
};

}  // namespace velmora
