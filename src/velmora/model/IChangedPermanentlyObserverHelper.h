#pragma once

#include "velmora/model/IChangedPermanentlyObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards OnChangedPermanently to
// HandleChangedPermanently, which the observing class overrides.
class IChangedPermanentlyObserverHelper : public IChangedPermanentlyObserver {
 public:
  void OnChangedPermanently() final { HandleChangedPermanently(); }

 protected:
  virtual void HandleChangedPermanently() = 0;
};

}  // namespace velmora
