#pragma once

#include <cstdint>

namespace velmora {

// Where an inserted screenshot goes beside the image frame: the side first, then how it lines up
// with the frame along that side. The values are five apart per side, as hosts have always
// passed them.
enum class ScreenshotPlacement : std::uint32_t {
  kRightCentred = 0,
  kRightTopsAligned = 1,
  kRightBottomsAligned = 2,
  kLeftCentred = 5,
  kLeftTopsAligned = 6,
  kLeftBottomsAligned = 7,
  kAboveCentred = 10,
  kAboveRightEdgesAligned = 11,
  kAboveLeftEdgesAligned = 12,
  kBelowCentred = 15,
  kBelowRightEdgesAligned = 16,
  kBelowLeftEdgesAligned = 17,
};

}  // namespace velmora
