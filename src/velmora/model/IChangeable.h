#pragma once

#include "velmora/model/IChangedForRenderObserver.h"
#include "velmora/model/IChangedPermanentlyObserver.h"
#include "velmora/model/ObserverList.h"

namespace velmora {

// Change notification in two grades: changed-for-render while a drag is under way (redraw
// only), changed-permanently once a change has settled (end of a drag, property change, undo).
class IChangeable {
 public:
  virtual ~IChangeable() = default;
  virtual ObserverList<IChangedForRenderObserver>& GetChangedForRenderObservers() = 0;
  virtual ObserverList<IChangedPermanentlyObserver>& GetChangedPermanentlyObservers() = 0;
  // True while the element is notifying a permanent change.
  virtual bool IsNotifying() const = 0;
};

}  // namespace velmora
