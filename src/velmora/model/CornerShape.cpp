/*
 * Handles a rectangle that is dragged by its corners. The Move methods turn a marker into a pair
 * of side signs for MoveCorner, which a derived shape supplies; it can get the opposite corner
 * from GetFixedCorner and store its result with SetRect. The y axis points up: N markers sit at
 * max.y and S markers at min.y.
 */
#include "velmora/model/CornerShape.h"

#include "velmora/model/Geometry.h"

namespace velmora {

template <class Base>
void CornerShape<Base>::MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(point, 1.0f, 1.0f, keyboard);
}

template <class Base>
Point CornerShape<Base>::GetNEMarkerPosition() const {
  return Point{rect_.max.x, rect_.max.y};
}

template <class Base>
void CornerShape<Base>::MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(point, -1.0f, 1.0f, keyboard);
}

template <class Base>
Point CornerShape<Base>::GetNWMarkerPosition() const {
  return Point{rect_.min.x, rect_.max.y};
}

template <class Base>
void CornerShape<Base>::MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(point, 1.0f, -1.0f, keyboard);
}

template <class Base>
Point CornerShape<Base>::GetSEMarkerPosition() const {
  return Point{rect_.max.x, rect_.min.y};
}

template <class Base>
void CornerShape<Base>::MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(point, -1.0f, -1.0f, keyboard);
}

template <class Base>
Point CornerShape<Base>::GetSWMarkerPosition() const {
  return Point{rect_.min.x, rect_.min.y};
}

template <class Base>
InternalState CornerShape<Base>::GetInternalState() const {
  InternalState state;
  state.rect = rect_;
  return state;
}

template <class Base>
Point CornerShape<Base>::GetFixedCorner(float x_side, float y_side) const {
  // Reads the rectangle saved at the drag's start, not rect_, whose min and max may trade places
  // once the dragged corner crosses the fixed one.
  const Rect& start = this->GetStateAtMarkerStart().rect;
  // Sides (1, 1), for NE, give the minimum corner; (-1, 1), for NW, give max.x and min.y.
  return Point{x_side > 0 ? start.min.x : start.max.x, y_side > 0 ? start.min.y : start.max.y};
}

template <class Base>
void CornerShape<Base>::ApplyInternalState(const InternalState& state) {
  rect_ = state.rect;
}

template <class Base>
void CornerShape<Base>::Shift(const Point& offset) {
  rect_ = ShiftRect(rect_, offset);
}

template <class Base>
void CornerShape<Base>::Turn(const Matrix4& matrix) {
  rect_ = TransformRect(rect_, matrix);
  this->NotifyNeedRefreshMarkers();
}

// The header declares these two extern, so they must be instantiated here; another Base needs its
// own line in both places.
template class CornerShape<BoxShape>;
template class CornerShape<ReshapableShape<ShapeElement>>;

}  // namespace velmora
