#pragma once

#include <cstdint>

namespace velmora {

// The pointer shape the engine advises for a window location. Values 5 to 9 are not used.
enum class CursorKind : std::uint32_t {
  kArrow = 0,
  kBrushCircle = 1,
  kCrosshair = 2,
  kTextBeam = 3,
  kMove = 4,
  kMoveSelection = 10,
  kResizeNorthWestSouthEast = 11,
  kResizeNorthEastSouthWest = 12,
  kResizeEastWest = 13,
  kResizeNorthSouth = 14,
};

}  // namespace velmora
