/*
 * Keeps two end points and changes them by drag, marker, move, turn or stored record. Drawing a
 * new shape and dragging its end marker share MoveEndMarker, so both snap alike. Begin has to come
 * first, because it fixes the start that later snapping is measured from.
 */
#include "velmora/model/LinearShape.h"

#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/MarkerKind.h"

namespace velmora {

LinearShape::LinearShape(std::uint16_t id, const ShapeProperties& properties)
    : ReshapableShape<Shape>(id, properties) {}

void LinearShape::Begin(const Point& point, const IKeyboardInputBlock&) {
  // All three points are set, so a modifier change before the first Drag works from this point and
  // not from an older one.
  start_ = point;
  end_ = point;
  last_drag_point_ = point;
}

void LinearShape::Drag(const Point& point, const IKeyboardInputBlock& keyboard) {
  // The raw pointer position is kept, not the snapped end, so releasing the binding can put the
  // end back under the pointer.
  last_drag_point_ = point;
  MoveEndMarker(point, keyboard);
}

void LinearShape::End(const Point& point, const IKeyboardInputBlock& keyboard) {
  last_drag_point_ = point;
  MoveEndMarker(point, keyboard);
  // Reported once, after the end has its final position; the steps of the drag only ask for
  // rendering.
  NotifyChangedPermanently();
}

void LinearShape::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  MoveEndMarker(last_drag_point_, keyboard);
}

std::vector<std::shared_ptr<ISceneElement>> LinearShape::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  auto self = shared_from_this();
  std::shared_ptr<ISceneElement> target = parent_.lock();
  if (!target) target = self;
  return CreateMarkerSet(visuals_factory, target, self, "LinearShape",
                         {{marker_kind::kLineEnd, &IManipulable::MoveStartMarker,
                           &IManipulable::GetStartMarkerPosition, "start"},
                          {marker_kind::kLineEnd, &IManipulable::MoveEndMarker,
                           &IManipulable::GetEndMarkerPosition, "end"}});
}

void LinearShape::MoveStartMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  start_ = SnapsFor(keyboard) ? SnapToDirection(end_, point) : point;
  // Markers are told to follow before the redraw is announced, so they are not left at the old
  // end.
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

Point LinearShape::GetStartMarkerPosition() const { return start_; }

void LinearShape::MoveEndMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  end_ = SnapsFor(keyboard) ? SnapToDirection(start_, point) : point;
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

Point LinearShape::GetEndMarkerPosition() const { return end_; }

void LinearShape::BeginMarkerMove() {
  // Set before the base call, so code reached from there already sees the move as active.
  marker_move_active_ = true;
  ReshapableShape<Shape>::BeginMarkerMove();
}

void LinearShape::CancelMarkerMove() {
  marker_move_active_ = false;
  ReshapableShape<Shape>::CancelMarkerMove();
}

void LinearShape::EndMarkerMove() {
  marker_move_active_ = false;
  ReshapableShape<Shape>::EndMarkerMove();
}

InternalState LinearShape::GetInternalState() const {
  InternalState state;
  state.first_point = start_;
  state.second_point = end_;
  return state;
}

void LinearShape::SetParent(const std::shared_ptr<ISceneElement>& parent) { parent_ = parent; }

bool LinearShape::IsMarkerMoveActive() const { return marker_move_active_; }

void LinearShape::ApplyInternalState(const InternalState& state) {
  start_ = state.first_point;
  end_ = state.second_point;
}

// Both ends get the same offset, so length and direction stay: (1, 2) and (4, 6) shifted by (10,
// 0) become (11, 2) and (14, 6). Unlike Turn, this sends no refresh notice itself.
void LinearShape::Shift(const Point& offset) {
  start_ = Point{start_.x + offset.x, start_.y + offset.y};
  end_ = Point{end_.x + offset.x, end_.y + offset.y};
}

void LinearShape::Turn(const Matrix4& matrix) {
  start_ = TransformPoint(matrix, start_);
  end_ = TransformPoint(matrix, end_);
  NotifyNeedRefreshMarkers();
}

bool LinearShape::SnapsFor(const IKeyboardInputBlock& keyboard) {
  return keyboard.GetBindings().linear_shape.first.Matches(keyboard.GetModifiers());
}

}  // namespace velmora
