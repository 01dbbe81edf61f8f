#pragma once

#include "velmora/Point.h"

namespace velmora {

// A rectangle given by its minimum and maximum corners. A normalised rectangle has
// minimum <= maximum on each axis; Normalized() makes one from any two corners.
struct Rect {
  Point min;
  Point max;

  constexpr Rect() = default;
  constexpr Rect(const Point& minimum, const Point& maximum) : min(minimum), max(maximum) {}
  constexpr Rect(float min_x, float min_y, float max_x, float max_y)
      : min{min_x, min_y}, max{max_x, max_y} {}

  constexpr float Width() const { return max.x - min.x; }
  constexpr float Height() const { return max.y - min.y; }

  static constexpr Rect Normalized(const Point& a, const Point& b) {
    return Rect(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x,
                a.y < b.y ? b.y : a.y);
  }

  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace velmora
