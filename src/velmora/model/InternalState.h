#pragma once

#include "velmora/Point.h"
#include "velmora/Rect.h"

namespace velmora {

// The geometry record of an element with markers, stored before and after a marker drag for
// undo. Each shape fills the parts it uses and leaves the others zero: line and arrow the two
// points (the arrow also its flag), rectangle the rectangle, oval the centre in the first point
// and its two radii.
struct InternalState {
  Rect rect;
  Point first_point;
  Point second_point;
  bool arrow = false;
  float first_radius = 0.0f;
  float second_radius = 0.0f;

  bool operator==(const InternalState&) const = default;
};

}  // namespace velmora
