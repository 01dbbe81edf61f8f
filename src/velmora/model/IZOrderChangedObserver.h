#pragma once

namespace velmora {

// Told when an element's z-order position was set.
class IZOrderChangedObserver {
 public:
  virtual ~IZOrderChangedObserver() = default;
  virtual void OnZOrderChanged() = 0;
};

}  // namespace velmora
