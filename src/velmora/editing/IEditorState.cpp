#include "velmora/editing/IEditorState.h"

#include "velmora/editing/EditorContext.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/ICommandsHolder.h"

namespace velmora {

ResultCode IEditorState::OnceClick(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode IEditorState::OnBeginDrag(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode IEditorState::OnDrag(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode IEditorState::OnEndDrag(const ScreenPoint&, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode IEditorState::OnKeyPressed(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode IEditorState::OnTextTyped(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kIgnored;
}

ResultCode IEditorState::OnSetModifiers(std::uint32_t, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}

ResultCode IEditorState::OnUndo(EditorContext& context, IStatesSwitcher*) {
  return context.commands_holder ? context.commands_holder->Undo() : result::kExpired;
}

ResultCode IEditorState::OnRedo(EditorContext& context, IStatesSwitcher*) {
  return context.commands_holder ? context.commands_holder->Redo() : result::kExpired;
}

ResultCode IEditorState::OnSetColor(const Color&, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}

ResultCode IEditorState::OnSetShadow(bool, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}

ResultCode IEditorState::OnSetLineWidth(LineWidth, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}

ResultCode IEditorState::OnSetTool(Tool, EditorContext&, IStatesSwitcher*) { return result::kDone; }

ResultCode IEditorState::OnInsertImage(IImage*, EditorContext& context, IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnInsertImageAt(IImage*, const ScreenPoint&, EditorContext& context,
                                        IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnInsertScreenshot(IImage*, ScreenshotPlacement, EditorContext& context,
                                           IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnResizeWindow(const Size&, EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}

ResultCode IEditorState::OnFit(EditorContext& context, IStatesSwitcher*) {
  return state_forwarding::Fit(context);
}

ResultCode IEditorState::OnZoomOriginal(const ScreenPoint& window_centre, EditorContext& context,
                                       IStatesSwitcher*) {
  return state_forwarding::ZoomOriginal(window_centre, context);
}

ResultCode IEditorState::OnSetZoom(float factor, const ScreenPoint& centre, EditorContext& context,
                                  IStatesSwitcher*) {
  return state_forwarding::SetZoom(factor, centre, context);
}

ResultCode IEditorState::OnScrollX(std::int32_t x, EditorContext& context, IStatesSwitcher*) {
  return state_forwarding::ScrollX(x, context);
}

ResultCode IEditorState::OnScrollY(std::int32_t y, EditorContext& context, IStatesSwitcher*) {
  return state_forwarding::ScrollY(y, context);
}

ResultCode IEditorState::OnSetImageScaleFactor(float factor, EditorContext& context,
                                              IStatesSwitcher*) {
  return state_forwarding::SetImageScaleFactor(factor, context);
}

ResultCode IEditorState::OnRotateCounterclockwise(EditorContext& context,
                                                  IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnQueryVisualAt(const ScreenPoint& point, std::uint32_t* kind,
                                        EditorContext& context, IStatesSwitcher*) {
  return state_forwarding::QueryVisualAt(point, kind, context);
}

ResultCode IEditorState::OnCursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                            std::uint16_t* width, float* scale,
                                            EditorContext& context, IStatesSwitcher*) {
  return state_forwarding::CursorForLocation(point, cursor, width, scale, context);
}

ResultCode IEditorState::OnWriteResultImage(IImageWriter*, bool, EditorContext& context,
                                            IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnStartCrop(EditorContext& context, IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnStartResize(EditorContext& context, IStatesSwitcher* switcher) {
  return OnDocumentRequest(context, switcher);
}

ResultCode IEditorState::OnResetToPrimary(EditorContext&, IStatesSwitcher*) {
  return result::kDone;
}

ResultCode IEditorState::OnDocumentRequest(EditorContext&, IStatesSwitcher*) {
  return result::kNotAvailable;
}

}  // namespace velmora
