#pragma once

#include <cstdint>

#include "velmora/editing/EditorState.h"

namespace velmora {

// The base of the states that work on chosen shapes of the document (the selection, a text being
// typed): a change of the whole document (an insertion, a rotation, the written result, a crop or
// a resize) first ends the state as committed and is delivered again below it; the view may be
// zoomed and scrolled meanwhile, and hits and cursors are answered as usual.
class ShapeFocusState : public EditorState {
 protected:
  ResultCode OnDocumentRequest(EditorContext& context, IStatesSwitcher* switcher) override;
};

}  // namespace velmora
