#pragma once

#include "velmora/model/IChangedForRenderObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards OnChangedForRender to
// HandleChangedForRender, which the observing class overrides.
class IChangedForRenderObserverHelper : public IChangedForRenderObserver {
 public:
  void OnChangedForRender() final { HandleChangedForRender(); }

 protected:
  virtual void HandleChangedForRender() = 0;
};

}  // namespace velmora
