#pragma once

#include "velmora/Point.h"
#include "velmora/model/InternalState.h"
#include "velmora/model/Shape.h"
#include "velmora/model/ShapeElement.h"

namespace velmora {

// A shape moved as a whole and reshaped by its markers. Its geometry record (the internal
// state) is kept when a move or a marker drag begins and put back when it is cancelled; a move
// shifts the kept geometry by the pointer's offset from the grab point. The shape says how its
// geometry is recorded (GetInternalState), applied and shifted. Base is Shape for the shapes
// with properties and ShapeElement for the picture.
template <class Base>
class ReshapableShape : public Base {
 public:
  using Base::Base;

  bool IsMovable() const override;
  bool IsDraggable() const override;
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override;
  void SetInternalState(const InternalState& state) override;

 protected:
  // Sets the geometry from a record of GetInternalState, notifying nobody.
  virtual void ApplyInternalState(const InternalState& state) = 0;
  // Moves the geometry by the offset, notifying nobody.
  virtual void Shift(const Point& offset) = 0;
  // The geometry when the current marker drag began.
  const InternalState& GetStateAtMarkerStart() const { return at_marker_start_; }

 private:
  Point grab_point_;
  InternalState at_move_start_;
  InternalState at_marker_start_;
};

extern template class ReshapableShape<Shape>;
extern template class ReshapableShape<ShapeElement>;

}  // namespace velmora
