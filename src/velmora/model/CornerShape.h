#pragma once

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/BoxShape.h"
#include "velmora/model/InternalState.h"
#include "velmora/model/ReshapableShape.h"

namespace velmora {

// A reshapable shape whose geometry is one axis-aligned rectangle with a marker on each corner:
// the rectangle and the picture. The rectangle is its internal state; it shifts and turns as a
// whole. Each corner marker hands its point to MoveCorner with the side the dragged corner lies
// on; the opposite corner of the rectangle at the start of the marker drag is the one that stays.
// Base is BoxShape for the rectangle and ReshapableShape<ShapeElement> for the picture.
template <class Base>
class CornerShape : public Base {
 public:
  using Base::Base;

  void MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNEMarkerPosition() const override;
  void MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNWMarkerPosition() const override;
  void MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSEMarkerPosition() const override;
  void MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSWMarkerPosition() const override;
  // The rectangle; everything else stays zero.
  InternalState GetInternalState() const override;

 protected:
  // x_side and y_side: +1 when the dragged corner lies right of (above) the one that stays, -1
  // else.
  virtual void MoveCorner(const Point& point, float x_side, float y_side,
                          const IKeyboardInputBlock& keyboard) = 0;
  // The corner that stays while the corner on (x_side, y_side) is dragged.
  Point GetFixedCorner(float x_side, float y_side) const;
  const Rect& GetRect() const { return rect_; }
  void SetRect(const Rect& rect) { rect_ = rect; }

  void ApplyInternalState(const InternalState& state) override;
  void Shift(const Point& offset) override;
  void Turn(const Matrix4& matrix) override;

 private:
  Rect rect_;
};

extern template class CornerShape<BoxShape>;
extern template class CornerShape<ReshapableShape<ShapeElement>>;

}  // namespace velmora
