#include "velmora/editing/states/SelectedStateMarkerMove.h"

#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IManipulable.h"
#include "velmora/model/IMarker.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/InternalStateChangeCommand.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

IMarker* SelectedStateMarkerMove::DraggedMarker(EditorContext& context) {
  return dynamic_cast<IMarker*>(context.dragged_marker.get());
}

void SelectedStateMarkerMove::DragTo(const ScreenPoint& point, EditorContext& context) {
  Point stage;
  IMarker* marker = DraggedMarker(context);
  if (marker == nullptr || !context.keyboard_input_block ||
      !state_forwarding::ToStage(point, context, stage)) {
    return;
  }
  marker->DragTo(stage, *context.keyboard_input_block);
}

ResultCode SelectedStateMarkerMove::OnceClick(const ScreenPoint& point, EditorContext& context,
                                              IStatesSwitcher* switcher) {
  return result::kNotAvailable;
}

ResultCode SelectedStateMarkerMove::OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                                IStatesSwitcher* switcher) {
  Point stage;
  IMarker* marker = DraggedMarker(context);
  if (marker == nullptr || !state_forwarding::ToStage(point, context, stage)) return result::kDone;
  if (context.cursor_adviser) context.cursor_adviser->FixCursorForMarker(context.dragged_marker);
  marker->Grab(stage);
  return result::kDone;
}

ResultCode SelectedStateMarkerMove::OnDrag(const ScreenPoint& point, EditorContext& context,
                                           IStatesSwitcher* switcher) {
  DragTo(point, context);
  return result::kDone;
}

ResultCode SelectedStateMarkerMove::OnEndDrag(const ScreenPoint& point, EditorContext& context,
                                              IStatesSwitcher* switcher) {
  DragTo(point, context);
  switcher->PopState(true, context);
  return result::kDone;
}

void SelectedStateMarkerMove::OnEnter(EditorContext& context) {
  LogInformation("[MarkerMove] Enter");
  if (context.dragged_marker && context.dragged_marker->HasManipulableTarget()) {
    manipulable_target_ = context.dragged_marker->GetManipulableTarget();
  }
  if (manipulable_target_) state_before_ = manipulable_target_->GetInternalState();
  if (context.renderer) context.renderer->DisableHitRendering();
}

void SelectedStateMarkerMove::OnExit(bool committed, EditorContext& context) {
  LogInformation("[MarkerMove] Exit");
  if (context.renderer) context.renderer->EnableHitRendering();
  if (context.cursor_adviser) context.cursor_adviser->ReleaseCursor();
  IMarker* marker = DraggedMarker(context);
  if (committed) {
    if (marker != nullptr) marker->Release();
    if (manipulable_target_ && context.commands_holder) {
      context.commands_holder->AddCommand(std::make_shared<InternalStateChangeCommand>(
          manipulable_target_, state_before_, manipulable_target_->GetInternalState()));
    }
  } else if (marker != nullptr) {
    marker->CancelDrag();
  }
  // The selected state opened it when it pushed this state: the reshape is one undo step.
  if (context.commands_holder) context.commands_holder->CloseComposite();
  manipulable_target_.reset();
}

void SelectedStateMarkerMove::OnSuspend(EditorContext& context) {
  LogInformation("[MarkerMove] Suspend");
}

void SelectedStateMarkerMove::OnRestore(bool committed, EditorContext& context) {
  LogInformation("[MarkerMove] Restore");
}

}  // namespace velmora
