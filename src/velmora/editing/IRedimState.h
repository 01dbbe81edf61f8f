#pragma once

#include "velmora/editing/IEditorState.h"
#include "velmora/editing/IRedimControlBlock.h"

namespace velmora {

// The crop and resize states: editing states that the host also drives through its panel.
class IRedimState : public virtual IEditorState, public IRedimControlBlock {};

}  // namespace velmora
