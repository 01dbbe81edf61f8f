#include "velmora/editing/ViewingState.h"

#include "velmora/CursorKind.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

ResultCode ViewingState::OnceClick(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnBeginDrag(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnDrag(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnEndDrag(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnKeyPressed(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnTextTyped(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnSetModifiers(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}
ResultCode ViewingState::OnUndo(EditorContext&, IStatesSwitcher*) { return result::kNothingToDo; }
ResultCode ViewingState::OnRedo(EditorContext&, IStatesSwitcher*) { return result::kNothingToDo; }
ResultCode ViewingState::OnSetColor(const Color&, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}
ResultCode ViewingState::OnSetShadow(bool, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}
ResultCode ViewingState::OnSetLineWidth(LineWidth, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}
ResultCode ViewingState::OnSetTool(Tool, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}
ResultCode ViewingState::OnInsertImage(IImage*, EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnInsertImageAt(IImage*, const ScreenPoint&, EditorContext&,
                                         IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnInsertScreenshot(IImage*, ScreenshotPlacement, EditorContext&,
                                            IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnResizeWindow(const Size&, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}
ResultCode ViewingState::OnFit(EditorContext& context, IStatesSwitcher*) {
  if (!context.visible_positioning) return result::kExpired;
  return context.visible_positioning->Fit();
}
ResultCode ViewingState::OnZoomOriginal(const ScreenPoint& window_centre, EditorContext& context,
                                        IStatesSwitcher*) {
  if (!context.visible_positioning) return result::kExpired;
  return context.visible_positioning->ScaleOneToOne(window_centre);
}
ResultCode ViewingState::OnSetZoom(float factor, const ScreenPoint& centre, EditorContext& context,
                                   IStatesSwitcher*) {
  if (!context.visible_positioning) return result::kExpired;
  return context.visible_positioning->SetScale(centre, factor);
}
ResultCode ViewingState::OnScrollX(std::int32_t x, EditorContext& context, IStatesSwitcher*) {
  if (!context.visible_positioning) return result::kExpired;
  return context.visible_positioning->SetBaseX(x);
}
ResultCode ViewingState::OnScrollY(std::int32_t y, EditorContext& context, IStatesSwitcher*) {
  if (!context.visible_positioning) return result::kExpired;
  return context.visible_positioning->SetBaseY(y);
}
ResultCode ViewingState::OnSetImageScaleFactor(float factor, EditorContext& context,
                                               IStatesSwitcher*) {
  if (!context.visible_positioning) return result::kExpired;
  return context.visible_positioning->SetImageScaleFactor(factor);
}
ResultCode ViewingState::OnRotateCounterclockwise(EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnRotateClockwise(EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnQueryVisualAt(const ScreenPoint&, std::uint32_t* kind, EditorContext&,
                                         IStatesSwitcher*) {
  *kind = 0;
  return result::kDone;
}
ResultCode ViewingState::OnCursorForLocation(const ScreenPoint&, std::uint32_t* cursor,
                                             std::uint16_t*, float*, EditorContext&,
                                             IStatesSwitcher*) {
  *cursor = static_cast<std::uint32_t>(CursorKind::kArrow);
  return result::kDone;
}
ResultCode ViewingState::OnWriteResultImage(IImageWriter* writer, bool flag, EditorContext& context,
                                            IStatesSwitcher*) {
  if (!context.renderer) return result::kExpired;
  return context.renderer->SaveImage(writer, flag, context.stage_measures);
}
ResultCode ViewingState::OnStartCrop(EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnStartResize(EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}
ResultCode ViewingState::OnResetToPrimary(EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}

}  // namespace velmora
