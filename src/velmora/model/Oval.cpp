/*
 * Keeps an ellipse as a centre and two radii, and derives its drawing, bounds and marker points
 * from them. While the shape is being drawn, Recompute rebuilds all three from the anchor and
 * current points. A side marker instead takes the opposite side from the state at the start of its
 * drag and passes it to MoveVerticalSide or MoveHorizontalSide, which then have the markers reread
 * their points. GetInternalState and ApplyInternalState have to agree on which field holds what,
 * as the marker moves read the same fields.
 */
#include "velmora/model/Oval.h"

#include <cmath>
#include <utility>

#include "velmora/VisualKind.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/render/IOvalRenderer.h"

namespace velmora {

namespace {
// Radii that make the ellipse pass through the corners of the dragged rectangle.
constexpr float kOvalSquareRootOfTwo = 1.4142135f;
}  // namespace

Oval::Oval(std::uint16_t id, const ShapeProperties& properties,
           const std::shared_ptr<IOvalRenderer>& renderer)
    : BoxShape(id, properties), renderer_(renderer) {}

bool Oval::IsReady() const {
  return IsRendererReady(renderer_.get(), "[Oval] oval_renderer is nullptr or not ready");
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

Rect Oval::GetBounds(const IConversions&) const {
  // Half the line lies outside the ellipse: radii 30 and 20 with a line width of 4 give a box of
  // 64 by 44.
  const float half = GetLineWidth() * 0.5f;
  Rect box = Rect::Normalized(
      Point{centre_.x - horizontal_radius_ - half, centre_.y - vertical_radius_ - half},
      Point{centre_.x + horizontal_radius_ + half, centre_.y + vertical_radius_ + half});
  // The shadow comes first so that the margins are added round the box that already includes it.
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return AddPaintMargins(box);
}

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
  const InternalState& start = GetStateAtMarkerStart();
  // The side that stays is the lower one, as y grows upwards. Taking it from the start state
  // rather than the current radii keeps it still however many moves the drag sends.
  MoveVerticalSide(start.first_point.y - start.second_radius, point.y, keyboard);
}

Point Oval::GetNMarkerPosition() const { return Point{centre_.x, centre_.y + vertical_radius_}; }

void Oval::MoveSMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  const InternalState& start = GetStateAtMarkerStart();
  MoveVerticalSide(start.first_point.y + start.second_radius, point.y, keyboard);
}

Point Oval::GetSMarkerPosition() const { return Point{centre_.x, centre_.y - vertical_radius_}; }

void Oval::MoveWMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  const InternalState& start = GetStateAtMarkerStart();
  MoveHorizontalSide(start.first_point.x + start.first_radius, point.x, keyboard);
}

Point Oval::GetWMarkerPosition() const { return Point{centre_.x - horizontal_radius_, centre_.y}; }

void Oval::MoveEMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  const InternalState& start = GetStateAtMarkerStart();
  MoveHorizontalSide(start.first_point.x - start.first_radius, point.x, keyboard);
}

Point Oval::GetEMarkerPosition() const { return Point{centre_.x + horizontal_radius_, centre_.y}; }

// The fill is left out, so applying a state keeps filled_ as it is; Recompute alone sets it.
InternalState Oval::GetInternalState() const {
  InternalState state;
  state.first_point = centre_;
  state.first_radius = horizontal_radius_;
  state.second_radius = vertical_radius_;
  return state;
}

void Oval::Recompute(const IKeyboardInputBlock& keyboard) {
  const OvalModifiers& bindings = keyboard.GetBindings().oval;
  const std::uint32_t held = keyboard.GetModifiers();
  const Point anchor = GetAnchor();
  const Point current = GetCurrent();
  filled_ = bindings.second.Matches(held);
  centre_ = Point{(anchor.x + current.x) / 2.0f, (anchor.y + current.y) / 2.0f};
  const float dx = current.x - anchor.x;
  const float dy = current.y - anchor.y;
  if (bindings.first.Matches(held)) {
    // The drag is the diameter: dx 30 and dy 40 give a length of 50 and a radius of 25.
    horizontal_radius_ = std::hypot(dx, dy) / 2.0f;
    vertical_radius_ = horizontal_radius_;
  } else {
    // Half a side times the root of two equals the side divided by that root. A drag of 100 by 40
    // gives radii of about 70.7 and 28.3 instead of 50 and 20, which puts the corners on the
    // ellipse.
    horizontal_radius_ = std::fabs(dx) / kOvalSquareRootOfTwo;
    vertical_radius_ = std::fabs(dy) / kOvalSquareRootOfTwo;
  }
}

void Oval::ApplyInternalState(const InternalState& state) {
  centre_ = state.first_point;
  horizontal_radius_ = state.first_radius;
  vertical_radius_ = state.second_radius;
}

void Oval::Shift(const Point& offset) {
  centre_ = Point{centre_.x + offset.x, centre_.y + offset.y};
}

void Oval::Turn(const Matrix4& matrix) {
  centre_ = TransformPoint(matrix, centre_);
  // Swapping suits quarter turns only: radii 30 and 20 become 20 and 30, and the ellipse stays
  // axis-aligned.
  std::swap(horizontal_radius_, vertical_radius_);
  NotifyNeedRefreshMarkers();
}

// Centres the ellipse between the two sides. With fixed_y 30, a drag to 90 gives centre 60 and
// radius 30; a drag past the fixed side to 10 gives centre 20 and radius 10, since the absolute
// value lets the sides change places.
void Oval::MoveVerticalSide(float fixed_y, float dragged_y, const IKeyboardInputBlock& keyboard) {
  centre_.y = (dragged_y + fixed_y) / 2.0f;
  vertical_radius_ = std::fabs(dragged_y - centre_.y);
  if (keyboard.GetBindings().oval.first.Matches(keyboard.GetModifiers())) {
    // The centre's x is untouched, so the width grows or shrinks evenly to both sides.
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
  // Has to follow the changes to centre and radii, because each marker answers by calling its
  // position getter.
  NotifyNeedRefreshMarkers();
}

}  // namespace velmora
