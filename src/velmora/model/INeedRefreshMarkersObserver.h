#pragma once

namespace velmora {

// Markers and frames that follow an element: told after every change of its geometry.
class INeedRefreshMarkersObserver {
 public:
  virtual ~INeedRefreshMarkersObserver() = default;
  virtual void OnNeedRefreshMarkers() = 0;
};

}  // namespace velmora
