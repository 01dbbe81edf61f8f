#pragma once

#include "velmora/model/IMeasuresChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards OnMeasuresChanged to
// HandleMeasuresChanged, which the observing class overrides.
class IMeasuresChangedObserverHelper : public IMeasuresChangedObserver {
 public:
  void OnMeasuresChanged() final { HandleMeasuresChanged(); }

 protected:
  virtual void HandleMeasuresChanged() = 0;
};

}  // namespace velmora
