#pragma once

#include "velmora/Color.h"

namespace velmora {

// What a drawing shape keeps of the editor's properties. The line width is in stage units:
// the conversions turn the editor's width (points on the screen) into it.
struct ShapeProperties {
  float line_width = 1.0f;
  Color color;
  bool shadow = false;

  bool operator==(const ShapeProperties&) const = default;
};

}  // namespace velmora
