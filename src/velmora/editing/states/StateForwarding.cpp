#include "velmora/editing/states/StateForwarding.h"

#include "velmora/editing/EditorContext.h"
#include "velmora/editing/EditorState.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/IVisualsFactory.h"

namespace velmora {

namespace state_forwarding {

ResultCode Fit(EditorContext& context) {
  return context.visible_positioning ? context.visible_positioning->Fit() : result::kExpired;
}

ResultCode ZoomOriginal(const ScreenPoint& centre, EditorContext& context) {
  return context.visible_positioning ? context.visible_positioning->ScaleOneToOne(centre)
                                     : result::kExpired;
}

ResultCode SetZoom(float factor, const ScreenPoint& centre, EditorContext& context) {
  return context.visible_positioning ? context.visible_positioning->SetScale(centre, factor)
                                     : result::kExpired;
}

ResultCode ScrollX(std::int32_t x, EditorContext& context) {
  return context.visible_positioning ? context.visible_positioning->SetBaseX(x) : result::kExpired;
}

ResultCode ScrollY(std::int32_t y, EditorContext& context) {
  return context.visible_positioning ? context.visible_positioning->SetBaseY(y) : result::kExpired;
}

ResultCode SetImageScaleFactor(float factor, EditorContext& context) {
  return context.visible_positioning ? context.visible_positioning->SetImageScaleFactor(factor)
                                     : result::kExpired;
}

ResultCode QueryVisualAt(const ScreenPoint& point, std::uint32_t* kind, EditorContext& context) {
  const auto element = EditorState::QueryVisualUnderCursor(point, context);
  *kind = element ? static_cast<std::uint32_t>(element->GetVisualKind()) : 0u;
  return result::kDone;
}

ResultCode CursorForLocation(const ScreenPoint& point, std::uint32_t* cursor, std::uint16_t* width,
                             float* scale, EditorContext& context) {
  if (!context.cursor_adviser) return result::kExpired;
  return context.cursor_adviser->GetCursor(point, cursor, width, scale, context);
}

std::shared_ptr<IConversions> Conversions(const EditorContext& context) {
  return context.visible_positioning ? context.visible_positioning->CreateConversions() : nullptr;
}

bool ToStage(const ScreenPoint& point, const EditorContext& context, Point& stage) {
  const auto conversions = Conversions(context);
  if (!conversions) return false;
  stage = conversions->ViewPointToStage(point);
  return true;
}

void ClearFrontStage(EditorContext& context) {
  if (context.scene) context.scene->ClearFrontStage();
  if (context.visuals_factory) context.visuals_factory->ResetMarkerIds();
}

}  // namespace state_forwarding

}  // namespace velmora
