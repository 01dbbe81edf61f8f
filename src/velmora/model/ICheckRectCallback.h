#pragma once

namespace velmora {

// Called by a stage when an element's change has settled: the image frame may need to grow.
class ICheckRectCallback {
 public:
  virtual ~ICheckRectCallback() = default;
  virtual void CheckRectChanged() = 0;
};

}  // namespace velmora
