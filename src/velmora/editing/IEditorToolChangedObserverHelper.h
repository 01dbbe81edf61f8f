#pragma once

#include "velmora/editing/IEditorToolChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards EditorToolChanged to
// OnEditorToolChanged, which the observing class overrides.
class IEditorToolChangedObserverHelper : public IEditorToolChangedObserver {
 public:
  void EditorToolChanged() final { OnEditorToolChanged(); }

 protected:
  virtual void OnEditorToolChanged() = 0;
};

}  // namespace velmora
