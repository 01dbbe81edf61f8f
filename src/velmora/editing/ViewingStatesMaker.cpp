#include "velmora/editing/ViewingStatesMaker.h"

#include <new>

#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ToolHolder.h"
#include "velmora/editing/ViewingState.h"

namespace velmora {

namespace {

std::shared_ptr<ViewingState> MakeState() {
  return std::shared_ptr<ViewingState>(new (std::nothrow) ViewingState());
}

}  // namespace

void ViewingStatesMaker::MakeStates(EditorContext& context) {
  context.primary_state = MakeState();
  context.selected_state = MakeState();
  context.selected_state_marker_move = MakeState();
  context.selected_state_shape_move = MakeState();
  context.creation_state_drag = MakeState();
  context.text_edit_state = MakeState();
  context.crop_state = MakeState();
  context.resize_state = MakeState();
}

std::shared_ptr<ICreationStatesSwitcher> ViewingStatesMaker::MakeCreationStatesSwitcher(
    Tool initial_tool, const std::shared_ptr<IVisualsFactory>&) {
  return std::shared_ptr<ToolHolder>(new (std::nothrow) ToolHolder(initial_tool));
}

}  // namespace velmora
