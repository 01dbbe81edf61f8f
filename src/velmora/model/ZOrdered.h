#pragma once

#include "velmora/model/IZOrdered.h"

namespace velmora {

// The z-order position of an element: none until the scene gives one.
class ZOrdered : public virtual IZOrdered {
 public:
  bool HasZOrder() const override;
  std::uint32_t GetZOrder() const override;
  // Notifies the observers even when the value is unchanged: the stage re-checks its order.
  void SetZOrder(std::uint32_t z_order) override;
  ObserverList<IZOrderChangedObserver>& GetZOrderChangedObservers() override;

 private:
  bool z_set_ = false;
  std::uint32_t z_order_ = 0;
  ObserverList<IZOrderChangedObserver> z_order_changed_observers_;
};

}  // namespace velmora
