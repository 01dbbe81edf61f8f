/*
 * Moves, turns and restores a plain rectangle and tells the shape base about it. BeginMove must
 * come before Move or CancelMove, as both work from the rectangle it saved; marker drags share
 * that same saved rectangle. Move notifies for render only, while finished, cancelled or direct
 * changes notify permanently and ask for fresh markers.
 */
#include "velmora/doubles/FakeShape.h"

#include <new>

#include "velmora/model/Geometry.h"

namespace velmora_test {

using velmora::Point;
using velmora::Rect;

FakeShape::FakeShape(std::uint16_t id, const Rect& rect, const velmora::ShapeProperties& properties)
    : velmora::Shape(id, properties), rect(rect) {}

std::shared_ptr<FakeShape> FakeShape::Make(std::uint16_t id, const Rect& rect) {
  // The nothrow new yields null when memory runs out, and Make then returns an empty pointer.
  return std::shared_ptr<FakeShape>(new (std::nothrow) FakeShape(id, rect));
}

void FakeShape::Turn(const velmora::Matrix4& matrix) {
  rect = velmora::TransformRect(rect, matrix);
}

void FakeShape::BeginMove(const Point& point) {
  grab_point = point;
  saved_rect = rect;
}

void FakeShape::Move(const Point& point) {
  // Measured from the grab point and applied to the saved rectangle, so repeated calls don't add
  // up: grabbed at (5, 5), Move to (8, 5) twice shifts by 3, not 6.
  const float dx = point.x - grab_point.x;
  const float dy = point.y - grab_point.y;
  rect = Rect(saved_rect.min.x + dx, saved_rect.min.y + dy, saved_rect.max.x + dx,
              saved_rect.max.y + dy);
  NotifyChangedForRender();
}

void FakeShape::EndMove() {
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void FakeShape::CancelMove() {
  rect = saved_rect;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void FakeShape::MoveBy(const Point& offset) {
  rect = Rect(rect.min.x + offset.x, rect.min.y + offset.y, rect.max.x + offset.x,
              rect.max.y + offset.y);
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

std::vector<std::shared_ptr<velmora::ISceneElement>> FakeShape::CreateMarkers(
    const std::shared_ptr<velmora::IVisualsFactory>& visuals_factory) {
  // Needs the shape to be owned by a shared_ptr, as one from Make is.
  auto self = shared_from_this();
  auto frame = CreateSelectionFrame(visuals_factory, 3, self, &velmora::IManipulable::GetFrameRect);
  if (!frame) return {};
  return {frame};
}

void FakeShape::CancelMarkerMove() {
  rect = saved_rect;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void FakeShape::EndMarkerMove() {
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

velmora::InternalState FakeShape::GetInternalState() const {
  velmora::InternalState state;
  state.rect = rect;
  return state;
}

void FakeShape::SetInternalState(const velmora::InternalState& state) {
  rect = state.rect;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void FakeShape::SetRectPermanently(const Rect& new_rect) {
  rect = new_rect;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

}  // namespace velmora_test
