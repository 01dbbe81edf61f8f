#pragma once

#include "velmora/model/IUndoRedoStateChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards OnUndoRedoStateChanged to
// HandleUndoRedoStateChanged, which the observing class overrides.
class IUndoRedoStateChangedObserverHelper : public IUndoRedoStateChangedObserver {
 public:
  void OnUndoRedoStateChanged() final { HandleUndoRedoStateChanged(); }

 protected:
  virtual void HandleUndoRedoStateChanged() = 0;
};

}  // namespace velmora
