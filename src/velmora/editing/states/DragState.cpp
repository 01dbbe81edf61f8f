#include "velmora/editing/states/DragState.h"

#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"

namespace velmora {

ResultCode DragState::Interrupt(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->PopState(false, context);
  return result::kStateSwitched;
}

ResultCode DragState::OnSetModifiers(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode DragState::OnUndo(EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnRedo(EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnSetColor(const Color&, EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnSetShadow(bool, EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnSetLineWidth(LineWidth, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnSetTool(Tool, EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnInsertImage(IImage* image, EditorContext& context,
                                    IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnInsertImageAt(IImage* image, const ScreenPoint& point,
                                      EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnInsertScreenshot(IImage* image, ScreenshotPlacement placement,
                                         EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnFit(EditorContext& context, IStatesSwitcher* switcher) {
  return result::kIgnored;
}

ResultCode DragState::OnZoomOriginal(const ScreenPoint& window_centre, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  return result::kIgnored;
}

ResultCode DragState::OnSetZoom(float factor, const ScreenPoint& centre, EditorContext& context,
                                IStatesSwitcher* switcher) {
  return result::kIgnored;
}

ResultCode DragState::OnScrollX(std::int32_t x, EditorContext& context, IStatesSwitcher* switcher) {
  return result::kIgnored;
}

ResultCode DragState::OnScrollY(std::int32_t y, EditorContext& context, IStatesSwitcher* switcher) {
  return result::kIgnored;
}

ResultCode DragState::OnSetImageScaleFactor(float factor, EditorContext& context,
                                            IStatesSwitcher* switcher) {
  return result::kIgnored;
}

ResultCode DragState::OnRotateCounterclockwise(EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

ResultCode DragState::OnQueryVisualAt(const ScreenPoint& point, std::uint32_t* kind,
                                      EditorContext& context, IStatesSwitcher* switcher) {
  *kind = 0;
  return result::kIgnored;
}

ResultCode DragState::OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

}  // namespace velmora
