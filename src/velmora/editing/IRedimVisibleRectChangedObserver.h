#pragma once

namespace velmora {

// Told when the crop or resize rectangle moved on the screen.
class IRedimVisibleRectChangedObserver {
 public:
  virtual ~IRedimVisibleRectChangedObserver() = default;
  virtual void RedimVisibleRectChanged() = 0;
};

}  // namespace velmora
