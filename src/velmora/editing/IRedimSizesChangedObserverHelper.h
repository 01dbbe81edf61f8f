#pragma once

#include "velmora/editing/IRedimSizesChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards RedimSizesChanged to
// OnRedimSizesChanged, which the observing class overrides.
class IRedimSizesChangedObserverHelper : public IRedimSizesChangedObserver {
 public:
  void RedimSizesChanged() final { OnRedimSizesChanged(); }

 protected:
  virtual void OnRedimSizesChanged() = 0;
};

}  // namespace velmora
