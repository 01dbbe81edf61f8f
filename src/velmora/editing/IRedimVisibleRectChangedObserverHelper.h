#pragma once

#include "velmora/editing/IRedimVisibleRectChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards RedimVisibleRectChanged to
// OnRedimVisibleRectChanged, which the observing class overrides.
class IRedimVisibleRectChangedObserverHelper : public IRedimVisibleRectChangedObserver {
 public:
  void RedimVisibleRectChanged() final { OnRedimVisibleRectChanged(); }

 protected:
  virtual void OnRedimVisibleRectChanged() = 0;
};

}  // namespace velmora
