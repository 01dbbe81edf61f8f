/*
 * Carries out whole-shape moves and marker drags over two saved states, one for each gesture.
 * BeginMove must come before Move or CancelMove, and BeginMarkerMove before CancelMarkerMove,
 * since these put the saved state back. A Move step reports a change for render only; EndMove,
 * CancelMove and MoveBy report a permanent one.
 */
#include "velmora/model/ReshapableShape.h"

namespace velmora {

template <class Base>
bool ReshapableShape<Base>::IsMovable() const {
  return true;
}

template <class Base>
bool ReshapableShape<Base>::IsDraggable() const {
  return true;
}

template <class Base>
void ReshapableShape<Base>::BeginMove(const Point& point) {
  grab_point_ = point;
  at_move_start_ = this->GetInternalState();
}

template <class Base>
void ReshapableShape<Base>::Move(const Point& point) {
  // Each step starts again from the saved state, so offsets do not add up: grabbed at x 10, steps
  // to 15 and 20 shift the shape by 10, not 15.
  ApplyInternalState(at_move_start_);
  Shift(Point{point.x - grab_point_.x, point.y - grab_point_.y});
  this->NotifyChangedForRender();
  this->NotifyNeedRefreshMarkers();
}

template <class Base>
void ReshapableShape<Base>::EndMove() {
  this->NotifyChangedPermanently();
  this->NotifyNeedRefreshMarkers();
}

template <class Base>
void ReshapableShape<Base>::CancelMove() {
  ApplyInternalState(at_move_start_);
  this->NotifyChangedPermanently();
  this->NotifyNeedRefreshMarkers();
}

template <class Base>
void ReshapableShape<Base>::MoveBy(const Point& offset) {
  Shift(offset);
  this->NotifyChangedPermanently();
  this->NotifyNeedRefreshMarkers();
}

template <class Base>
void ReshapableShape<Base>::BeginMarkerMove() {
  at_marker_start_ = this->GetInternalState();
}

template <class Base>
void ReshapableShape<Base>::CancelMarkerMove() {
  ApplyInternalState(at_marker_start_);
  this->NotifySettled();
}

template <class Base>
void ReshapableShape<Base>::EndMarkerMove() {
  this->NotifySettled();
}

template <class Base>
bool ReshapableShape<Base>::HasInternalState() const {
  return true;
}

template <class Base>
void ReshapableShape<Base>::SetInternalState(const InternalState& state) {
  ApplyInternalState(state);
  this->NotifySettled();
}

// The bodies are in this source file, so another Base needs its own instantiation here.
template class ReshapableShape<Shape>;
template class ReshapableShape<ShapeElement>;

}  // namespace velmora
