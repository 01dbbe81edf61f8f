#include "velmora/model/Oval.h"

#include <cmath>
#include <utility>

#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/render/IOvalRenderer.h"

namespace velmora {

namespace {
// Radii that make the ellipse pass through the corners of the dragged rectangle.
constexpr float kOvalSquareRootOfTwo = 1.4142135f;
}  // namespace

Oval::Oval(std::uint16_t id, const ShapeProperties& properties,
           const std::shared_ptr<IOvalRenderer>& renderer)
    : Shape(id, properties), renderer_(renderer) {}

bool Oval::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[Oval] oval_renderer is nullptr or not ready");
    return false;
  }
  return true;
}

int Oval::GetVisualKind() const { return static_cast<int>(VisualKind::kOval); }

void Oval::Render(const IConversions& conversions) {
  if (renderer_) {
    renderer_->Render(centre_, filled_, GetProperties(), conversions, horizontal_radius_,
                      vertical_radius_);
  }
}

void Oval::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), centre_, filled_, horizontal_radius_,
                         vertical_radius_, GetProperties(), conversions);
  }
}

bool Oval::NeedsBackground() const { return false; }

int Oval::GetShadowKind() const { return GetShadow() ? 1 : 0; }

bool Oval::GetOpacityOverride(float&) const { return false; }

bool Oval::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> Oval::CreateChildIterator() { return {}; }

bool Oval::IsBound() const { return true; }

Rect Oval::GetBounds(const IConversions&) const {
  const float half = GetLineWidth() * 0.5f;
  Rect box = Rect::Normalized(
      Point{centre_.x - horizontal_radius_ - half, centre_.y - vertical_radius_ - half},
      Point{centre_.x + horizontal_radius_ + half, centre_.y + vertical_radius_ + half});
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return AddPaintMargins(box);
}

void Oval::Begin(const Point& point, const IKeyboardInputBlock& keyboard) {
  anchor_ = point;
  current_ = point;
  Recompute(keyboard);
}

void Oval::Drag(const Point& point, const IKeyboardInputBlock& keyboard) {
  current_ = point;
  Recompute(keyboard);
  NotifyChangedForRender();
}

void Oval::End(const Point& point, const IKeyboardInputBlock& keyboard) {
  current_ = point;
  Recompute(keyboard);
  NotifyChangedForRender();
  NotifyChangedPermanently();
}

void Oval::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  Recompute(keyboard);
  NotifyChangedForRender();
}

bool Oval::IsDegenerate(const IConversions&) const { return false; }

bool Oval::IsMovable() const { return true; }

bool Oval::IsDraggable() const { return true; }

void Oval::BeginMove(const Point& point) {
  move_start_ = point;
  centre_at_move_start_ = centre_;
}

void Oval::Move(const Point& point) {
  centre_ = Point{centre_at_move_start_.x + point.x - move_start_.x,
                  centre_at_move_start_.y + point.y - move_start_.y};
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void Oval::EndMove() {
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Oval::CancelMove() {
  centre_ = centre_at_move_start_;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Oval::MoveBy(const Point& offset) {
  centre_ = Point{centre_.x + offset.x, centre_.y + offset.y};
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Oval::RotateCounterclockwise(const Matrix4& matrix) {
  centre_ = TransformPoint(matrix, centre_);
  std::swap(horizontal_radius_, vertical_radius_);
  NotifyNeedRefreshMarkers();
}

void Oval::RotateClockwise(const Matrix4& matrix) {
  centre_ = TransformPoint(matrix, centre_);
  std::swap(horizontal_radius_, vertical_radius_);
  NotifyNeedRefreshMarkers();
}

bool Oval::IsSelectable() const { return true; }

bool Oval::RaisesOnSelect() const { return true; }

std::vector<std::shared_ptr<ISceneElement>> Oval::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  auto self = shared_from_this();
  return CreateMarkerSet(
      visuals_factory, self, self, "Oval",
      {{marker_kind::kN, &IManipulable::MoveNMarker, &IManipulable::GetNMarkerPosition, "N"},
       {marker_kind::kS, &IManipulable::MoveSMarker, &IManipulable::GetSMarkerPosition, "S"},
       {marker_kind::kW, &IManipulable::MoveWMarker, &IManipulable::GetWMarkerPosition, "W"},
       {marker_kind::kE, &IManipulable::MoveEMarker, &IManipulable::GetEMarkerPosition, "E"}});
}

void Oval::MoveNMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveVerticalSide(centre_at_marker_start_.y - vertical_radius_at_marker_start_, point.y, keyboard);
}

Point Oval::GetNMarkerPosition() const { return Point{centre_.x, centre_.y + vertical_radius_}; }

void Oval::MoveSMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveVerticalSide(centre_at_marker_start_.y + vertical_radius_at_marker_start_, point.y, keyboard);
}

Point Oval::GetSMarkerPosition() const { return Point{centre_.x, centre_.y - vertical_radius_}; }

void Oval::MoveWMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveHorizontalSide(centre_at_marker_start_.x + horizontal_radius_at_marker_start_, point.x,
                     keyboard);
}

Point Oval::GetWMarkerPosition() const { return Point{centre_.x - horizontal_radius_, centre_.y}; }

void Oval::MoveEMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveHorizontalSide(centre_at_marker_start_.x - horizontal_radius_at_marker_start_, point.x,
                     keyboard);
}

Point Oval::GetEMarkerPosition() const { return Point{centre_.x + horizontal_radius_, centre_.y}; }

void Oval::BeginMarkerMove() {
  centre_at_marker_start_ = centre_;
  horizontal_radius_at_marker_start_ = horizontal_radius_;
  vertical_radius_at_marker_start_ = vertical_radius_;
}

void Oval::CancelMarkerMove() {
  centre_ = centre_at_marker_start_;
  horizontal_radius_ = horizontal_radius_at_marker_start_;
  vertical_radius_ = vertical_radius_at_marker_start_;
  NotifySettled();
}

void Oval::EndMarkerMove() { NotifySettled(); }

bool Oval::HasInternalState() const { return true; }

InternalState Oval::GetInternalState() const {
  InternalState state;
  state.first_point = centre_;
  state.first_radius = horizontal_radius_;
  state.second_radius = vertical_radius_;
  return state;
}

void Oval::SetInternalState(const InternalState& state) {
  centre_ = state.first_point;
  horizontal_radius_ = state.first_radius;
  vertical_radius_ = state.second_radius;
  NotifySettled();
}

void Oval::Recompute(const IKeyboardInputBlock& keyboard) {
  const OvalModifiers& bindings = keyboard.GetBindings().oval;
  const std::uint32_t held = keyboard.GetModifiers();
  filled_ = bindings.second.Matches(held);
  centre_ = Point{(anchor_.x + current_.x) / 2.0f, (anchor_.y + current_.y) / 2.0f};
  const float dx = current_.x - anchor_.x;
  const float dy = current_.y - anchor_.y;
  if (bindings.first.Matches(held)) {
    horizontal_radius_ = std::hypot(dx, dy) / 2.0f;
    vertical_radius_ = horizontal_radius_;
  } else {
    horizontal_radius_ = std::fabs(dx) / kOvalSquareRootOfTwo;
    vertical_radius_ = std::fabs(dy) / kOvalSquareRootOfTwo;
  }
}

void Oval::MoveVerticalSide(float fixed_y, float dragged_y, const IKeyboardInputBlock& keyboard) {
  centre_.y = (dragged_y + fixed_y) / 2.0f;
  vertical_radius_ = std::fabs(dragged_y - centre_.y);
  if (keyboard.GetBindings().oval.first.Matches(keyboard.GetModifiers())) {
    horizontal_radius_ = vertical_radius_;
  }
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void Oval::MoveHorizontalSide(float fixed_x, float dragged_x, const IKeyboardInputBlock& keyboard) {
  centre_.x = (dragged_x + fixed_x) / 2.0f;
  horizontal_radius_ = std::fabs(dragged_x - centre_.x);
  if (keyboard.GetBindings().oval.first.Matches(keyboard.GetModifiers())) {
    vertical_radius_ = horizontal_radius_;
  }
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void Oval::NotifySettled() {
  NotifyNeedRefreshMarkers();
  NotifyChangedPermanently();
}

}  // namespace velmora
