#include "velmora/model/ZOrdered.h"

namespace velmora {

bool ZOrdered::HasZOrder() const { return z_set_; }

std::uint32_t ZOrdered::GetZOrder() const { return z_order_; }

void ZOrdered::SetZOrder(std::uint32_t z_order) {
  z_order_ = z_order;
  z_set_ = true;
  z_order_changed_observers_.Notify(
      [](IZOrderChangedObserver& observer) { observer.OnZOrderChanged(); });
}

ObserverList<IZOrderChangedObserver>& ZOrdered::GetZOrderChangedObservers() {
  return z_order_changed_observers_;
}

}  // namespace velmora
