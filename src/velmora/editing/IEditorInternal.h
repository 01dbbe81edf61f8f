#pragma once

namespace velmora {

// What undo commands need of the editor: leave whatever editing state is under way.
class IEditorInternal {
 public:
  virtual ~IEditorInternal() = default;
  // Returns to the primary (idle) state: ends a selection, text editing or other state.
  virtual void ResetToPrimary() = 0;
};

}  // namespace velmora
