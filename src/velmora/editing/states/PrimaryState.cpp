#include "velmora/editing/states/PrimaryState.h"

#include <random>

#include "velmora/IImage.h"
#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICreationStatesSwitcher.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IRedimState.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IShape.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/model/RotationCommand.h"
#include "velmora/model/ShapeAddCommand.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

namespace {

// A new typed text starts this far (at most) off the window's centre, so that texts started one
// after another do not cover each other exactly.
int PrimaryTypingOffset() {
  static std::minstd_rand generator(std::random_device{}());
  std::uniform_int_distribution<int> offset(-9, 10);
  return offset(generator);
}

ScreenPoint PrimaryWindowCentre(const Size& size) {
  return ScreenPoint{static_cast<std::int32_t>(size.GetWidth() / 2),
                     static_cast<std::int32_t>(size.GetHeight() / 2)};
}

}  // namespace

ResultCode PrimaryState::OnceClick(const ScreenPoint& point, EditorContext& context,
                                   IStatesSwitcher* switcher) {
  const auto hit = QueryVisualUnderCursor(point, context);
  const auto& creation = context.creation_states_factory;
  const bool click_tool = creation && creation->IsClickTool();
  if (hit && hit->IsSelectable() && !(click_tool && !hit->IsMovable())) {
    SelectElement(hit, context);
    switcher->PushState(context.selected_state, context);
    return result::kDone;
  }
  if (click_tool) {
    return creation->SwitchToTool(point, switcher, context) ? result::kDone : result::kIgnored;
  }
  return result::kIgnored;
}

ResultCode PrimaryState::OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  const auto hit = QueryVisualUnderCursor(point, context);
  if (hit && !hit->IsSelectable()) return result::kIgnored;
  if (hit && hit->IsMovable()) {
    if (context.commands_holder) context.commands_holder->OpenComposite();
    SelectElement(hit, context);
    switcher->PushState(context.selected_state, context);
    switcher->PushState(context.selected_state_shape_move, context);
    return result::kStateSwitched;
  }
  const auto& creation = context.creation_states_factory;
  if (creation && creation->IsDragTool() && creation->SwitchToTool(point, switcher, context)) {
    return result::kStateSwitched;
  }
  return result::kIgnored;
}

ResultCode PrimaryState::OnTextTyped(std::uint32_t, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  if (!context.visible_positioning || !context.creation_states_factory) return result::kIgnored;
  const ScreenPoint centre = PrimaryWindowCentre(context.visible_positioning->GetWindowSize());
  const ScreenPoint point{centre.x + PrimaryTypingOffset(), centre.y + PrimaryTypingOffset()};
  return context.creation_states_factory->SwitchToText(point, switcher, context, true)
             ? result::kStateSwitched
             : result::kIgnored;
}

ResultCode PrimaryState::OnInsertImage(IImage* image, EditorContext& context, IStatesSwitcher*) {
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions) return result::kExpired;
  return InsertImageCentredAt(PrimaryWindowCentre(conversions->GetWindowSize()), image, context,
                              *conversions);
}

ResultCode PrimaryState::OnInsertImageAt(IImage* image, const ScreenPoint& point,
                                         EditorContext& context, IStatesSwitcher*) {
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions) return result::kExpired;
  return InsertImageCentredAt(point, image, context, *conversions);
}

Point PrimaryState::ScreenshotCorner(const Rect& frame, float w, float h, ScreenshotPlacement placement,
                                     bool& supported) {
  const float x0 = frame.min.x;
  const float y0 = frame.min.y;
  const float x1 = frame.max.x;
  const float y1 = frame.max.y;
  const float ew = w - (x1 - x0);
  const float eh = h - (y1 - y0);
  supported = true;
  using P = ScreenshotPlacement;
  switch (placement) {
    case P::kRightCentred: return Point(x1, y0 - eh / 2.0f);
    case P::kRightTopsAligned: return Point(x1, y1 - h);
    case P::kRightBottomsAligned: return Point(x1, y0);
    case P::kLeftCentred: return Point(x0 - w, y0 - eh / 2.0f);
    case P::kLeftTopsAligned: return Point(x0 - w, y1 - h);
    case P::kLeftBottomsAligned: return Point(x0 - w, y0);
    case P::kAboveCentred: return Point(x0 - ew / 2.0f, y1);
    case P::kAboveRightEdgesAligned: return Point(x1 - w, y1);
    case P::kAboveLeftEdgesAligned: return Point(x0, y1);
    case P::kBelowCentred: return Point(x0 - ew / 2.0f, y0 - h);
    case P::kBelowRightEdgesAligned: return Point(x1 - w, y0 - h);
    case P::kBelowLeftEdgesAligned: return Point(x0, y0 - h);
    default:
      supported = false;
      return Point(0.0f, 0.0f);
  }
}

ResultCode PrimaryState::OnInsertScreenshot(IImage* image, ScreenshotPlacement placement,
                                            EditorContext& context, IStatesSwitcher*) {
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions || !image) return result::kExpired;
  const Size size = image->GetSize();
  const float w = conversions->ImageWidthToStage(static_cast<float>(size.GetWidth()));
  const float h = conversions->ImageHeightToStage(static_cast<float>(size.GetHeight()));
  bool supported = true;
  const Point corner = ScreenshotCorner(conversions->GetFrameRect(), w, h, placement, supported);
  if (!supported) LogCritical("[PrimaryState] Anchor is not supported");
  return AddImage(image, context,
                  Rect::Normalized(corner, Point(corner.x + w, corner.y + h)));
}

ResultCode PrimaryState::InsertImageCentredAt(const ScreenPoint& point, IImage* image,
                                              EditorContext& context,
                                              const IConversions& conversions) {
  if (!image) return AddImage(image, context, Rect());
  const Point centre = conversions.ViewPointToStage(point);
  const Size size = image->GetSize();
  const float half_width = conversions.ImageWidthToStage(static_cast<float>(size.GetWidth())) * 0.5f;
  const float half_height =
      conversions.ImageHeightToStage(static_cast<float>(size.GetHeight())) * 0.5f;
  return AddImage(image, context,
                  Rect::Normalized(Point(centre.x - half_width, centre.y - half_height),
                                   Point(centre.x + half_width, centre.y + half_height)));
}

ResultCode PrimaryState::AddImage(IImage* image, EditorContext& context, const Rect& rect) {
  std::shared_ptr<IShape> picture;
  if (context.visuals_factory && image) picture = context.visuals_factory->CreatePicture(image, rect);
  if (!picture || !picture->IsReady() || !context.scene || !context.commands_holder) {
    LogCritical("[PrimaryState::AddImage] Picture is nullptr or not ready");
    return result::kExpired;
  }
  context.commands_holder->OpenComposite();
  context.scene->AddShape(picture);
  context.commands_holder->AddCommand(std::make_shared<ShapeAddCommand>(picture));
  context.commands_holder->CloseComposite();
  return result::kDone;
}

ResultCode PrimaryState::OnRotateCounterclockwise(EditorContext& context, IStatesSwitcher*) {
  return Rotate(true, context);
}

ResultCode PrimaryState::OnRotateClockwise(EditorContext& context, IStatesSwitcher*) {
  return Rotate(false, context);
}

ResultCode PrimaryState::Rotate(bool counterclockwise, EditorContext& context) {
  if (!context.commands_holder || !context.scene || !context.visible_positioning) {
    return result::kExpired;
  }
  context.commands_holder->OpenComposite();
  const Point centre = GetVisibleCentre(*context.visible_positioning);
  const ResultCode answer = counterclockwise ? context.scene->RotateCounterclockwise(centre)
                                             : context.scene->RotateClockwise(centre);
  if (!result::IsFailure(answer)) {
    context.commands_holder->AddCommand(std::make_shared<RotationCommand>(counterclockwise, centre));
  }
  context.commands_holder->CloseComposite();
  return answer;
}

ResultCode PrimaryState::OnWriteResultImage(IImageWriter* writer, bool flag,
                                            EditorContext& context, IStatesSwitcher*) {
  state_forwarding::ClearFrontStage(context);
  if (!context.renderer) return result::kExpired;
  return context.renderer->SaveImage(writer, flag, context.stage_measures);
}

ResultCode PrimaryState::OnStartCrop(EditorContext& context, IStatesSwitcher* switcher) {
  return StartRedim(true, context, switcher);
}

ResultCode PrimaryState::OnStartResize(EditorContext& context, IStatesSwitcher* switcher) {
  return StartRedim(false, context, switcher);
}

ResultCode PrimaryState::StartRedim(bool crop, EditorContext& context, IStatesSwitcher* switcher) {
  state_forwarding::ClearFrontStage(context);
  const std::shared_ptr<IRedimState> state = crop ? context.crop_state : context.resize_state;
  context.redim_control_block = state;
  switcher->PushState(state, context);
  return result::kDone;
}

ResultCode PrimaryState::OnResetToPrimary(EditorContext& context, IStatesSwitcher*) {
  state_forwarding::ClearFrontStage(context);
  return result::kDone;
}

void PrimaryState::OnEnter(EditorContext&) { LogInformation("[Primary] Enter"); }

void PrimaryState::OnExit(bool, EditorContext&) { LogInformation("[Primary] Exit"); }

void PrimaryState::OnSuspend(EditorContext&) { LogInformation("[Primary] Suspend"); }

void PrimaryState::OnRestore(bool, EditorContext& context) {
  LogInformation("[Primary] Restore");
  if (!context.cursor_adviser) return;
  context.cursor_adviser->ClearOwnCursorElement();
  context.cursor_adviser->ReleaseCursor();
  context.cursor_adviser->LeaveRedimMode();
}

}  // namespace velmora
