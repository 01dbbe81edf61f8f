#pragma once

#include <cstdint>

namespace velmora {

// The quarter-turn orientation of an element that keeps one (background image, picture,
// text): 0, 90, 180 or 270 degrees, counted counter-clockwise in the stage.
class Rotation {
 public:
  constexpr Rotation() = default;

  // +90 degrees; 270 becomes 0.
  void TurnCounterclockwise();
  // -90 degrees; 0 becomes 270.
  void TurnClockwise();
  constexpr std::int16_t GetDegrees() const { return degrees_; }

  constexpr bool operator==(const Rotation&) const = default;

 private:
  std::int16_t degrees_ = 0;
};

}  // namespace velmora
