#include "velmora/editing/states/RedimStateBase.h"

#include "velmora/KeyCode.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/ISceneElement.h"

namespace velmora {

ResultCode RedimStateBase::Leave(bool committed, EditorContext& context,
                                 IStatesSwitcher* switcher) {
  switcher->PopState(committed, context);
  return result::kStateSwitched;
}

void RedimStateBase::FinishRedim(EditorContext& context, IStatesSwitcher* switcher) {
  if (switcher != nullptr) switcher->PopState(true, context);
}

void RedimStateBase::CancelRedim(EditorContext& context, IStatesSwitcher* switcher) {
  if (switcher != nullptr) switcher->PopState(false, context);
}

ResultCode RedimStateBase::OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                       IStatesSwitcher*) {
  dragged_element_.reset();
  auto element = QueryVisualUnderCursor(point, context);
  if (!element || !element->IsMovable() || !CanDrag(element)) return result::kDone;
  Point stage;
  if (!state_forwarding::ToStage(point, context, stage)) return result::kDone;
  dragged_element_ = element;
  if (context.cursor_adviser) context.cursor_adviser->FixCursorForRedimElement(element);
  element->BeginMove(stage);
  return result::kDone;
}

ResultCode RedimStateBase::OnDrag(const ScreenPoint& point, EditorContext& context,
                                  IStatesSwitcher*) {
  Point stage;
  if (dragged_element_ && state_forwarding::ToStage(point, context, stage)) {
    dragged_element_->Move(stage);
  }
  return result::kDone;
}

ResultCode RedimStateBase::OnEndDrag(const ScreenPoint& point, EditorContext& context,
                                     IStatesSwitcher*) {
  if (!dragged_element_) return result::kDone;
  if (context.cursor_adviser) context.cursor_adviser->ReleaseCursor();
  Point stage;
  if (state_forwarding::ToStage(point, context, stage)) dragged_element_->Move(stage);
  dragged_element_->EndMove();
  dragged_element_.reset();
  return result::kDone;
}

ResultCode RedimStateBase::OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                                        IStatesSwitcher* switcher) {
  if (key_code == static_cast<std::uint32_t>(KeyCode::kEnter)) {
    FinishRedim(context, switcher);
    return result::kDone;
  }
  if (key_code == static_cast<std::uint32_t>(KeyCode::kEscape)) {
    CancelRedim(context, switcher);
    return result::kDone;
  }
  return result::kIgnored;
}

ResultCode RedimStateBase::OnSetModifiers(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode RedimStateBase::OnUndo(EditorContext& context, IStatesSwitcher* switcher) {
  return Leave(false, context, switcher);
}

ResultCode RedimStateBase::OnRedo(EditorContext& context, IStatesSwitcher* switcher) {
  return Leave(false, context, switcher);
}

ResultCode RedimStateBase::OnSetTool(Tool, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  return Leave(false, context, switcher);
}

ResultCode RedimStateBase::OnDocumentRequest(EditorContext& context, IStatesSwitcher* switcher) {
  return Leave(false, context, switcher);
}

ResultCode RedimStateBase::OnResizeWindow(const Size&, EditorContext&, IStatesSwitcher*) {
  NotifyVisibleRectChanged();
  return result::kDone;
}

// The view stays as it is while the rectangle is chosen.
ResultCode RedimStateBase::OnFit(EditorContext&, IStatesSwitcher*) { return result::kIgnored; }

ResultCode RedimStateBase::OnZoomOriginal(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode RedimStateBase::OnSetZoom(float, const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode RedimStateBase::OnScrollX(std::int32_t, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode RedimStateBase::OnScrollY(std::int32_t, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode RedimStateBase::OnSetImageScaleFactor(float, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode RedimStateBase::OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->CancelToPrimary(context);
  state_forwarding::ClearFrontStage(context);
  return result::kDone;
}

}  // namespace velmora
