#include "velmora/model/LinearShape.h"

#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/MarkerKind.h"

namespace velmora {

namespace {
Point LinearShapeOffsetBy(const Point& point, const Point& offset) {
  return Point{point.x + offset.x, point.y + offset.y};
}
}  // namespace

LinearShape::LinearShape(std::uint16_t id, const ShapeProperties& properties)
    : Shape(id, properties) {}

void LinearShape::Begin(const Point& point, const IKeyboardInputBlock&) {
  start_ = point;
  end_ = point;
  last_drag_point_ = point;
}

void LinearShape::Drag(const Point& point, const IKeyboardInputBlock& keyboard) {
  last_drag_point_ = point;
  MoveEndMarker(point, keyboard);
}

void LinearShape::End(const Point& point, const IKeyboardInputBlock& keyboard) {
  last_drag_point_ = point;
  MoveEndMarker(point, keyboard);
  NotifyChangedPermanently();
}

void LinearShape::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  MoveEndMarker(last_drag_point_, keyboard);
}

bool LinearShape::IsMovable() const { return true; }

bool LinearShape::IsDraggable() const { return true; }

void LinearShape::BeginMove(const Point& point) {
  move_grab_point_ = point;
  start_at_move_begin_ = start_;
  end_at_move_begin_ = end_;
}

void LinearShape::Move(const Point& point) {
  const Point offset{point.x - move_grab_point_.x, point.y - move_grab_point_.y};
  start_ = LinearShapeOffsetBy(start_at_move_begin_, offset);
  end_ = LinearShapeOffsetBy(end_at_move_begin_, offset);
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void LinearShape::EndMove() {
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void LinearShape::CancelMove() {
  start_ = start_at_move_begin_;
  end_ = end_at_move_begin_;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void LinearShape::MoveBy(const Point& offset) {
  start_ = LinearShapeOffsetBy(start_, offset);
  end_ = LinearShapeOffsetBy(end_, offset);
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void LinearShape::RotateCounterclockwise(const Matrix4& matrix) {
  start_ = TransformPoint(matrix, start_);
  end_ = TransformPoint(matrix, end_);
  NotifyNeedRefreshMarkers();
}

void LinearShape::RotateClockwise(const Matrix4& matrix) {
  start_ = TransformPoint(matrix, start_);
  end_ = TransformPoint(matrix, end_);
  NotifyNeedRefreshMarkers();
}

bool LinearShape::IsSelectable() const { return true; }

bool LinearShape::RaisesOnSelect() const { return true; }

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
  marker_move_active_ = true;
  start_at_marker_begin_ = start_;
  end_at_marker_begin_ = end_;
}

void LinearShape::CancelMarkerMove() {
  marker_move_active_ = false;
  start_ = start_at_marker_begin_;
  end_ = end_at_marker_begin_;
  NotifySettled();
}

void LinearShape::EndMarkerMove() {
  marker_move_active_ = false;
  NotifySettled();
}

void LinearShape::SetParent(const std::shared_ptr<ISceneElement>& parent) { parent_ = parent; }

bool LinearShape::IsMarkerMoveActive() const { return marker_move_active_; }

void LinearShape::SetPoints(const Point& start, const Point& end) {
  start_ = start;
  end_ = end;
  NotifySettled();
}

bool LinearShape::SnapsFor(const IKeyboardInputBlock& keyboard) {
  return keyboard.GetBindings().linear_shape.first.Matches(keyboard.GetModifiers());
}

void LinearShape::NotifySettled() {
  NotifyNeedRefreshMarkers();
  NotifyChangedPermanently();
}

}  // namespace velmora
