#pragma once

#include <memory>
#include <string>

#include "velmora/model/IChangeable.h"
#include "velmora/model/IChangedForRenderObserverHelper.h"
#include "velmora/model/IChangedPermanentlyObserverHelper.h"
#include "velmora/model/IManipulable.h"
#include "velmora/model/INeedRefreshMarkersObserverHelper.h"

namespace velmora_test {

// Writes down, in order, what a shape reports: "r" changed for render, "P" changed
// permanently, "m" need refresh markers.
class ShapeWatcher : public velmora::IChangedForRenderObserverHelper,
                     public velmora::IChangedPermanentlyObserverHelper,
                     public velmora::INeedRefreshMarkersObserverHelper {
 public:
  // Subscribes a new watcher to the shape's change lists and, when it has markers, its refresh
  // list.
  template <class ShapeType>
  static std::shared_ptr<ShapeWatcher> On(ShapeType& shape) {
    auto watcher = std::make_shared<ShapeWatcher>();
    watcher->Subscribe(shape, dynamic_cast<velmora::IManipulable*>(&shape), watcher);
    return watcher;
  }

  void Subscribe(velmora::IChangeable& changeable, velmora::IManipulable* manipulable,
                 const std::weak_ptr<void>& owner);

  std::string events;

 protected:
  void HandleChangedForRender() override { events += "r"; }
  void HandleChangedPermanently() override { events += "P"; }
  void HandleNeedRefreshMarkers() override { events += "m"; }
};

}  // namespace velmora_test
