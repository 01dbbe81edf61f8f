#include "velmora/editing/EditorStatesMaker.h"

#include <new>

#include "velmora/editing/EditorContext.h"
#include "velmora/editing/states/CreationStateDrag.h"
#include "velmora/editing/states/CreationStatesSwitcher.h"
#include "velmora/editing/states/CropState.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/ResizeState.h"
#include "velmora/editing/states/SelectedState.h"
#include "velmora/editing/states/SelectedStateMarkerMove.h"
#include "velmora/editing/states/SelectedStateShapeMove.h"
#include "velmora/editing/states/TextEditState.h"

namespace velmora {

namespace {

// An allocation that fails leaves the member empty for the context's readiness check.
template <class State>
std::shared_ptr<State> MakeState() {
  return std::shared_ptr<State>(new (std::nothrow) State());
}

}  // namespace

void EditorStatesMaker::MakeStates(EditorContext& context) {
  context.primary_state = MakeState<PrimaryState>();
  context.selected_state = MakeState<SelectedState>();
  context.selected_state_marker_move = MakeState<SelectedStateMarkerMove>();
  context.selected_state_shape_move = MakeState<SelectedStateShapeMove>();
  context.creation_state_drag = MakeState<CreationStateDrag>();
  context.text_edit_state = MakeState<TextEditState>();
  context.crop_state = MakeState<CropState>();
  context.resize_state = MakeState<ResizeState>();
}

std::shared_ptr<ICreationStatesSwitcher> EditorStatesMaker::MakeCreationStatesSwitcher(
    Tool initial_tool, const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  return std::shared_ptr<CreationStatesSwitcher>(
      new (std::nothrow) CreationStatesSwitcher(initial_tool, visuals_factory));
}

}  // namespace velmora
