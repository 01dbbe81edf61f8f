#pragma once

namespace velmora {

// Angles of the renderers' fans and arcs, in radians.
inline constexpr float kHalfPi = 1.5707963f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kThreeHalvesPi = 4.712389f;
inline constexpr float kTwoPi = 6.2831855f;

// Coordinates closer than this count as equal.
inline constexpr float kSameCoordinate = 1e-6f;

// From this backing scale factor up a view is at high resolution: interaction elements draw
// doubled lines, the large marker image and longer dashes.
inline constexpr float kHighResolution = 1.5f;

}  // namespace velmora
