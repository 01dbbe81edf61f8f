#pragma once

namespace velmora {

// Readiness of an engine object. An implementation checks its parts in a fixed order, logs
// the first one that is missing or not ready (critical), and answers false; callers give up then.
class ICheckable {
 public:
  virtual ~ICheckable() = default;
  virtual bool IsReady() const = 0;
};

}  // namespace velmora
