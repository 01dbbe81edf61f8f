#pragma once

#include "velmora/Point.h"

namespace velmora {

// Moving an element as a whole, in stage points. Elements with markers also refresh them
// after EndMove, CancelMove and MoveBy.
class IMovable {
 public:
  virtual ~IMovable() = default;
  // A drag starting on the element while nothing is selected selects and moves it at once.
  virtual bool IsMovable() const = 0;
  // The element can be moved while it is selected.
  virtual bool IsDraggable() const = 0;
  // Keeps the grab point and the current geometry.
  virtual void BeginMove(const Point& point) = 0;
  // Saved geometry + (point - grab point); notifies changed-for-render.
  virtual void Move(const Point& point) = 0;
  // Notifies a permanent change.
  virtual void EndMove() = 0;
  // Restores the saved geometry and notifies a permanent change.
  virtual void CancelMove() = 0;
  // Shifts by an offset (arrow keys, undo of a move) and notifies a permanent change.
  virtual void MoveBy(const Point& offset) = 0;
};

}  // namespace velmora
