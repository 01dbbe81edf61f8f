#pragma once

#include <cstdint>

#include "velmora/Size.h"

namespace velmora {

// Scroll positions and sizes that the host shows in its scroll bars.
struct Measures {
  // How far the image's left edge lies left of the window (the negated, rounded x offset).
  std::int32_t x = 0;
  // How far the image's top edge lies above the window.
  std::int32_t y = 0;
  // 1 when the window is narrower than the image on the screen.
  std::uint8_t horizontal_scroll = 0;
  // 1 when the window is lower than the image on the screen.
  std::uint8_t vertical_scroll = 0;
  // The image's size on the screen: the scaled image frame times the zoom, rounded.
  Size content_size;
  Size window_size;

  bool operator==(const Measures&) const = default;
};

}  // namespace velmora
