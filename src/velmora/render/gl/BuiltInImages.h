#pragma once

#include <cstdint>

namespace velmora {

// The pixels of the built-in images, 8-bit RGBA, rows from the first.

// The shadow strips round the result image, black, darkest next to the image: the top strip
// (1 x 8) and the left strip (8 x 1) grow darker towards their last row or column, the bottom
// and right strips the other way.
extern const std::uint8_t kShadowTop1x8[1 * 8 * 4];
extern const std::uint8_t kShadowBottom1x8[1 * 8 * 4];
extern const std::uint8_t kShadowRight8x1[8 * 1 * 4];
extern const std::uint8_t kShadowLeft8x1[8 * 1 * 4];

// The marker discs: light grey discs with a soft black shadow below, for normal and for high
// resolution views.
extern const std::uint8_t kMarkerSmall[12 * 12 * 4];
extern const std::uint8_t kMarkerLarge[28 * 28 * 4];

}  // namespace velmora
