#include "velmora/editing/states/ShapeFocusState.h"

#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"

namespace velmora {

namespace {

ResultCode EndCommitted(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->PopState(true, context);
  return result::kStateSwitched;
}

}  // namespace

ResultCode ShapeFocusState::OnInsertImage(IImage* image, EditorContext& context,
                                          IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnInsertImageAt(IImage* image, const ScreenPoint& point,
                                            EditorContext& context, IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnInsertScreenshot(IImage* image, ScreenshotPlacement placement,
                                               EditorContext& context, IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnResizeWindow(const Size& window_size, EditorContext& context,
                                           IStatesSwitcher* switcher) {
  return result::kDone;
}

ResultCode ShapeFocusState::OnFit(EditorContext& context, IStatesSwitcher* switcher) {
  return state_forwarding::Fit(context);
}

ResultCode ShapeFocusState::OnZoomOriginal(const ScreenPoint& window_centre, EditorContext& context,
                                           IStatesSwitcher* switcher) {
  return state_forwarding::ZoomOriginal(window_centre, context);
}

ResultCode ShapeFocusState::OnSetZoom(float factor, const ScreenPoint& centre,
                                      EditorContext& context, IStatesSwitcher* switcher) {
  return state_forwarding::SetZoom(factor, centre, context);
}

ResultCode ShapeFocusState::OnScrollX(std::int32_t x, EditorContext& context,
                                      IStatesSwitcher* switcher) {
  return state_forwarding::ScrollX(x, context);
}

ResultCode ShapeFocusState::OnScrollY(std::int32_t y, EditorContext& context,
                                      IStatesSwitcher* switcher) {
  return state_forwarding::ScrollY(y, context);
}

ResultCode ShapeFocusState::OnSetImageScaleFactor(float factor, EditorContext& context,
                                                  IStatesSwitcher* switcher) {
  return state_forwarding::SetImageScaleFactor(factor, context);
}

ResultCode ShapeFocusState::OnRotateCounterclockwise(EditorContext& context,
                                                     IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnQueryVisualAt(const ScreenPoint& point, std::uint32_t* kind,
                                            EditorContext& context, IStatesSwitcher* switcher) {
  return state_forwarding::QueryVisualAt(point, kind, context);
}

ResultCode ShapeFocusState::OnCursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                                std::uint16_t* width, float* scale,
                                                EditorContext& context, IStatesSwitcher* switcher) {
  return state_forwarding::CursorForLocation(point, cursor, width, scale, context);
}

ResultCode ShapeFocusState::OnWriteResultImage(IImageWriter* writer, bool flag,
                                               EditorContext& context, IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnStartCrop(EditorContext& context, IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnStartResize(EditorContext& context, IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

}  // namespace velmora
