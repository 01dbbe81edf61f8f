#include "velmora/editing/ViewingState.h"

#include "velmora/CursorKind.h"
#include "velmora/editing/EditorContext.h"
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
ResultCode ViewingState::OnUndo(EditorContext&, IStatesSwitcher*) { return result::kNothingToDo; }
ResultCode ViewingState::OnRedo(EditorContext&, IStatesSwitcher*) { return result::kNothingToDo; }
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
}  // namespace velmora
