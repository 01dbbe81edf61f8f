#include "velmora/editing/states/CreationStateDrag.h"

#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

namespace {

// The stage point under a window pixel for the shape being drawn; false without a shape.
bool DragCreationInput(const ScreenPoint& point, EditorContext& context, Point& stage) {
  return context.created_shape && context.keyboard_input_block &&
         state_forwarding::ToStage(point, context, stage);
}

// Any other request ends the drawing unfinished; the request then reaches the primary state.
ResultCode DragCreationCancel(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->CancelToPrimary(context);
  return result::kStateSwitched;
}

}  // namespace

ResultCode CreationStateDrag::OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                          IStatesSwitcher* switcher) {
  Point stage;
  if (!DragCreationInput(point, context, stage)) return result::kIgnored;
  if (context.cursor_adviser) context.cursor_adviser->FixCurrentCursor(context);
  context.created_shape->Begin(stage, *context.keyboard_input_block);
  return result::kDone;
}

ResultCode CreationStateDrag::OnDrag(const ScreenPoint& point, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  Point stage;
  if (!DragCreationInput(point, context, stage)) return result::kIgnored;
  context.created_shape->Drag(stage, *context.keyboard_input_block);
  return result::kDone;
}

ResultCode CreationStateDrag::OnEndDrag(const ScreenPoint& point, EditorContext& context,
                                        IStatesSwitcher* switcher) {
  Point stage;
  if (!DragCreationInput(point, context, stage)) return result::kIgnored;
  const auto shape = context.created_shape;
  shape->End(stage, *context.keyboard_input_block);
  // A shape that would be neither drawn nor hit could never be selected or deleted: dropped.
  const auto conversions = state_forwarding::Conversions(context);
  if (conversions && shape->IsDegenerate(*conversions)) {
    switcher->CancelToPrimary(context);
  } else {
    switcher->PopState(true, context);
  }
  return result::kStateSwitched;
}

ResultCode CreationStateDrag::OnSetModifiers(std::uint32_t modifiers, EditorContext& context,
                                             IStatesSwitcher* switcher) {
  if (context.created_shape && context.keyboard_input_block) {
    context.created_shape->ModifiersChanged(*context.keyboard_input_block);
  }
  return result::kDone;
}

ResultCode CreationStateDrag::Interrupt(EditorContext& context, IStatesSwitcher* switcher) {
  return DragCreationCancel(context, switcher);
}

void CreationStateDrag::OnEnter(EditorContext& context) {
  LogInformation("[CreationDrag] Enter");
  // The shape is drawn above the document and not hit while it is made.
  if (context.renderer) context.renderer->DisableHitRendering();
  if (context.scene && context.created_shape) context.scene->AddToFrontStage(context.created_shape);
}

void CreationStateDrag::OnExit(bool committed, EditorContext& context) {
  LogInformation("[CreationDrag] Exit");
  if (context.renderer) context.renderer->EnableHitRendering();
  if (context.cursor_adviser) context.cursor_adviser->ReleaseCursor();
}

void CreationStateDrag::OnSuspend(EditorContext& context) {
  LogInformation("[CreationDrag] Suspend");
}

void CreationStateDrag::OnRestore(bool committed, EditorContext& context) {
  LogInformation("[CreationDrag] Restore");
}

}  // namespace velmora
