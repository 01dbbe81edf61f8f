#pragma once

namespace velmora {

// A point in stage, image or view coordinates, whichever the caller works in; y grows upwards.
struct Point {
  float x = 0.0f;
  float y = 0.0f;

  constexpr bool operator==(const Point&) const = default;
};

}  // namespace velmora
