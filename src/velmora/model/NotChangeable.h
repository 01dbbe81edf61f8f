#pragma once

#include "velmora/model/IChangeable.h"

namespace velmora {

// For elements that never report changes (the background image): the lists accept
// subscriptions but nobody notifies them.
class NotChangeable : public virtual IChangeable {
 public:
  ObserverList<IChangedForRenderObserver>& GetChangedForRenderObservers() override {
    return changed_for_render_observers_;
  }
  ObserverList<IChangedPermanentlyObserver>& GetChangedPermanentlyObservers() override {
    return changed_permanently_observers_;
  }
  bool IsNotifying() const override { return false; }

 private:
  ObserverList<IChangedForRenderObserver> changed_for_render_observers_;
  ObserverList<IChangedPermanentlyObserver> changed_permanently_observers_;
};

}  // namespace velmora
