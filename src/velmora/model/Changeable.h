#pragma once

#include "velmora/model/IChangeable.h"

namespace velmora {

// Change notification of an element. Call NotifyChangedForRender while a drag is under way
// and NotifyChangedPermanently once a change has settled; IsNotifying is true only during the
// latter, so a stage can tell which element's settled change it is handling.
class Changeable : public virtual IChangeable {
 public:
  ObserverList<IChangedForRenderObserver>& GetChangedForRenderObservers() override;
  ObserverList<IChangedPermanentlyObserver>& GetChangedPermanentlyObservers() override;
  bool IsNotifying() const override;

  void NotifyChangedForRender();
  void NotifyChangedPermanently();

 private:
  ObserverList<IChangedForRenderObserver> changed_for_render_observers_;
  ObserverList<IChangedPermanentlyObserver> changed_permanently_observers_;
  bool notifying_ = false;
};

}  // namespace velmora
