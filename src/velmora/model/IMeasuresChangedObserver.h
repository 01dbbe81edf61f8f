#pragma once

namespace velmora {

// Told when zoom, scroll or window size changed.
class IMeasuresChangedObserver {
 public:
  virtual ~IMeasuresChangedObserver() = default;
  virtual void OnMeasuresChanged() = 0;
};

}  // namespace velmora
