#pragma once

#include "velmora/model/INeedRefreshMarkersObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards OnNeedRefreshMarkers to
// HandleNeedRefreshMarkers, which the observing class overrides.
class INeedRefreshMarkersObserverHelper : public INeedRefreshMarkersObserver {
 public:
  void OnNeedRefreshMarkers() final { HandleNeedRefreshMarkers(); }

 protected:
  virtual void HandleNeedRefreshMarkers() = 0;
};

}  // namespace velmora
