/*
 * Hands out two observer lists and runs through one of them per notification; only the settled
 * kind raises notifying_.
 */
#include "velmora/model/Changeable.h"

namespace velmora {

ObserverList<IChangedForRenderObserver>& Changeable::GetChangedForRenderObservers() {
  return changed_for_render_observers_;
}

ObserverList<IChangedPermanentlyObserver>& Changeable::GetChangedPermanentlyObservers() {
  return changed_permanently_observers_;
}

bool Changeable::IsNotifying() const { return notifying_; }

void Changeable::NotifyChangedForRender() {
  changed_for_render_observers_.Notify(
      [](IChangedForRenderObserver& observer) { observer.OnChangedForRender(); });
}

void Changeable::NotifyChangedPermanently() {
  // Raised before the first observer runs and lowered after the last, so IsNotifying answers true
  // inside OnChangedPermanently.
  notifying_ = true;
  changed_permanently_observers_.Notify(
      [](IChangedPermanentlyObserver& observer) { observer.OnChangedPermanently(); });
  notifying_ = false;
}

}  // namespace velmora
