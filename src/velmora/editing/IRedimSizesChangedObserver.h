#pragma once

namespace velmora {

// Told when the crop or resize width or height changed.
class IRedimSizesChangedObserver {
 public:
  virtual ~IRedimSizesChangedObserver() = default;
  virtual void RedimSizesChanged() = 0;
};

}  // namespace velmora
