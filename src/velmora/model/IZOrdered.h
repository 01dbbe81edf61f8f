#pragma once

#include <cstdint>

#include "velmora/model/IZOrderChangedObserver.h"
#include "velmora/model/ObserverList.h"

namespace velmora {

// The element's position in the stack; stages keep their elements in ascending position.
class IZOrdered {
 public:
  virtual ~IZOrdered() = default;
  virtual bool HasZOrder() const = 0;
  virtual std::uint32_t GetZOrder() const = 0;
  // Stores the value, marks it set and notifies the observers (also when it is unchanged).
  virtual void SetZOrder(std::uint32_t z_order) = 0;
  virtual ObserverList<IZOrderChangedObserver>& GetZOrderChangedObservers() = 0;
};

}  // namespace velmora
