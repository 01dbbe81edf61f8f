#pragma once

#include "velmora/Matrix4.h"

namespace velmora {

// Quarter turns of the document. The scene passes the quarter-turn matrix about its rotation
// centre; an element transforms its geometry with it and, where it keeps an orientation, turns
// that by +90 (counter-clockwise) or -90 degrees (clockwise).
class IRotatable {
 public:
  virtual ~IRotatable() = default;
  virtual void RotateCounterclockwise(const Matrix4& matrix) = 0;
  virtual void RotateClockwise(const Matrix4& matrix) = 0;
};

}  // namespace velmora
