#pragma once

#include "velmora/model/ISelectionFrameStepChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards
// OnSelectionFrameStepChanged to HandleSelectionFrameStepChanged, which the observing class
// overrides.
class ISelectionFrameStepChangedObserverHelper : public ISelectionFrameStepChangedObserver {
 public:
  void OnSelectionFrameStepChanged() final { HandleSelectionFrameStepChanged(); }

 protected:
  virtual void HandleSelectionFrameStepChanged() = 0;
};

}  // namespace velmora
