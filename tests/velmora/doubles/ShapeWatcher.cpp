/*
 * Registers one watcher on a shape's two change lists and, when a manipulable is given, on its
 * marker refresh list, always with the same owner.
 */
#include "velmora/doubles/ShapeWatcher.h"

namespace velmora_test {

void ShapeWatcher::Subscribe(velmora::IChangeable& changeable, velmora::IManipulable* manipulable,
                             const std::weak_ptr<void>& owner) {
  changeable.GetChangedForRenderObservers().Add(this, owner);
  changeable.GetChangedPermanentlyObservers().Add(this, owner);
  if (manipulable != nullptr) manipulable->GetNeedRefreshMarkersObservers().Add(this, owner);
}

}  // namespace velmora_test
