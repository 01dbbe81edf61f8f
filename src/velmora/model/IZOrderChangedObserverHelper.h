#pragma once

#include "velmora/model/IZOrderChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards OnZOrderChanged to
// HandleZOrderChanged, which the observing class overrides.
class IZOrderChangedObserverHelper : public IZOrderChangedObserver {
 public:
  void OnZOrderChanged() final { HandleZOrderChanged(); }

 protected:
  virtual void HandleZOrderChanged() = 0;
};

}  // namespace velmora
