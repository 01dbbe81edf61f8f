#pragma once

namespace velmora {

// Told when the current tool changed.
class IEditorToolChangedObserver {
 public:
  virtual ~IEditorToolChangedObserver() = default;
  virtual void EditorToolChanged() = 0;
};

}  // namespace velmora
