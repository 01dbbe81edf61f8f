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

ResultCode ShapeFocusState::OnRotateCounterclockwise(EditorContext& context,
                                                     IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
}

ResultCode ShapeFocusState::OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher) {
  return EndCommitted(context, switcher);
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
