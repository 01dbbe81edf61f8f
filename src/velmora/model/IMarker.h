#pragma once

#include "velmora/Point.h"

namespace velmora {

class IKeyboardInputBlock;

// A drag handle of an element, as the states that drag markers drive it (stage points).
class IMarker {
 public:
  virtual ~IMarker() = default;
  // Keeps the distance between the marker and the grab point; the element saves its geometry.
  virtual void Grab(const Point& point) = 0;
  // Reshapes the element so that the marker lands on the point plus that distance, under the
  // element's own rules for the modifiers held.
  virtual void DragTo(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  // Keeps the element's new geometry.
  virtual void Release() = 0;
  // Puts the element back to the geometry it had when grabbed.
  virtual void CancelDrag() = 0;
};

}  // namespace velmora
