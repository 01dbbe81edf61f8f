#pragma once

namespace velmora {

// Told when can-undo or can-redo changed; read the new state from the commands holder.
class IUndoRedoStateChangedObserver {
 public:
  virtual ~IUndoRedoStateChangedObserver() = default;
  virtual void OnUndoRedoStateChanged() = 0;
};

}  // namespace velmora
