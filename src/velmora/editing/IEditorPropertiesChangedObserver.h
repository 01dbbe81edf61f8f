#pragma once

namespace velmora {

// Told when the editor's current drawing properties were replaced as a whole.
class IEditorPropertiesChangedObserver {
 public:
  virtual ~IEditorPropertiesChangedObserver() = default;
  virtual void EditorPropertiesChanged() = 0;
};

}  // namespace velmora
