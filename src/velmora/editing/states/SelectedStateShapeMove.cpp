#include "velmora/editing/states/SelectedStateShapeMove.h"

#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/MoveCommand.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

namespace {

bool ShapeMoveMoves(const ISceneElement& element) {
  return element.IsMovable() || element.IsDraggable();
}

}  // namespace

void SelectedStateShapeMove::MoveTo(const ScreenPoint& point, EditorContext& context) {
  if (!state_forwarding::ToStage(point, context, current_point_)) return;
  for (const auto& element : context.selected_elements) {
    if (ShapeMoveMoves(*element)) element->Move(current_point_);
  }
}

ResultCode SelectedStateShapeMove::OnceClick(const ScreenPoint& point, EditorContext& context,
                                             IStatesSwitcher* switcher) {
  return result::kNotAvailable;
}

ResultCode SelectedStateShapeMove::OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                               IStatesSwitcher* switcher) {
  if (!state_forwarding::ToStage(point, context, start_point_)) return result::kDone;
  current_point_ = start_point_;
  if (context.cursor_adviser) context.cursor_adviser->FixMoveCursor();
  for (const auto& element : context.selected_elements) {
    if (ShapeMoveMoves(*element)) element->BeginMove(start_point_);
  }
  return result::kDone;
}

ResultCode SelectedStateShapeMove::OnDrag(const ScreenPoint& point, EditorContext& context,
                                          IStatesSwitcher* switcher) {
  MoveTo(point, context);
  return result::kDone;
}

ResultCode SelectedStateShapeMove::OnEndDrag(const ScreenPoint& point, EditorContext& context,
                                             IStatesSwitcher* switcher) {
  MoveTo(point, context);
  switcher->PopState(true, context);
  return result::kDone;
}

void SelectedStateShapeMove::OnEnter(EditorContext& context) {
  LogInformation("[ShapeMove] Enter");
  start_point_ = Point();
  current_point_ = Point();
  if (context.renderer) context.renderer->DisableHitRendering();
}

void SelectedStateShapeMove::OnExit(bool committed, EditorContext& context) {
  LogInformation("[ShapeMove] Exit");
  if (context.renderer) context.renderer->EnableHitRendering();
  if (context.cursor_adviser) context.cursor_adviser->ReleaseCursor();
  if (!committed) {
    for (const auto& element : context.selected_elements) {
      if (ShapeMoveMoves(*element)) element->CancelMove();
    }
    // A drag begun on an unselected shape opened a composite for raising it; the cancelled drag
    // ends that step here, or the user's next action would join it.
    if (context.commands_holder) context.commands_holder->CloseCompositeIfOpen();
    return;
  }
  const Point delta(current_point_.x - start_point_.x, current_point_.y - start_point_.y);
  auto& commands = context.commands_holder;
  if (commands) commands->OpenComposite();
  for (const auto& element : context.selected_elements) {
    if (!ShapeMoveMoves(*element)) continue;
    element->EndMove();
    // Only what moved is recorded: undoing a move of an element that did not move would shift it.
    if (commands) commands->AddCommand(std::make_shared<MoveCommand>(element, delta));
  }
  if (commands) commands->CloseComposite();
}

void SelectedStateShapeMove::OnSuspend(EditorContext& context) {
  LogInformation("[ShapeMove] Suspend");
}

void SelectedStateShapeMove::OnRestore(bool committed, EditorContext& context) {
  LogInformation("[ShapeMove] Restore");
}

}  // namespace velmora
