#include "velmora/editing/EditorInternal.h"

#include "velmora/editing/Editor.h"

namespace velmora {

void EditorInternal::ResetToPrimary() {
  if (editor_ != nullptr) editor_->ResetStates();
}

}  // namespace velmora
