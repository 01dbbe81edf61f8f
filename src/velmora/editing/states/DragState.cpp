#include "velmora/editing/states/DragState.h"

#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"

namespace velmora {

ResultCode DragState::Interrupt(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->PopState(false, context);
  return result::kStateSwitched;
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

ResultCode DragState::OnResizeWindow(const Size& window_size, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  return result::kDone;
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

ResultCode DragState::OnCursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                          std::uint16_t* width, float* scale,
                                          EditorContext& context, IStatesSwitcher* switcher) {
  return state_forwarding::CursorForLocation(point, cursor, width, scale, context);
}

ResultCode DragState::OnWriteResultImage(IImageWriter* writer, bool flag, EditorContext& context,
                                         IStatesSwitcher* switcher) {
  return result::kNotAvailable;
}

ResultCode DragState::OnStartCrop(EditorContext& context, IStatesSwitcher* switcher) {
  return result::kNotAvailable;
}

ResultCode DragState::OnStartResize(EditorContext& context, IStatesSwitcher* switcher) {
  return result::kNotAvailable;
}

ResultCode DragState::OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) {
  return Interrupt(context, switcher);
}

}  // namespace velmora
