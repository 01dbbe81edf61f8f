#pragma once

#include "velmora/editing/IEditorPropertiesChangedObserver.h"

namespace velmora {

// Base for classes that observe several kinds of notifications: forwards EditorPropertiesChanged to
// OnEditorPropertiesChanged, which the observing class overrides.
class IEditorPropertiesChangedObserverHelper : public IEditorPropertiesChangedObserver {
 public:
  void EditorPropertiesChanged() final { OnEditorPropertiesChanged(); }

 protected:
  virtual void OnEditorPropertiesChanged() = 0;
};

}  // namespace velmora
