#pragma once

#include "velmora/editing/IEditorInternal.h"

namespace velmora {

class Editor;

// The back door through which undo commands bring their editor back to the idle state. It may
// outlive the editor (a command can hold it): the editor detaches itself when it goes.
class EditorInternal : public IEditorInternal {
 public:
  // Does nothing while no editor is attached.
  void ResetToPrimary() override;
  void SetEditor(Editor* editor) { editor_ = editor; }

 private:
  Editor* editor_ = nullptr;
};

}  // namespace velmora
