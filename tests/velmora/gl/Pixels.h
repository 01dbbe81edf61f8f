#pragma once

#include <cstdint>
#include <vector>

#include "velmora/gl/HostFramebuffer.h"
#include "velmora/render/gl/IOpenGL.h"

namespace velmora_test {

// A whole framebuffer read back at once, rows from the bottom as GL reads them.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) from the bottom left; transparent black outside.
  Rgba At(int x, int y) const;
};

// The bound framebuffer's pixels (0, 0)-(width, height).
Pixels ReadBoundPixels(velmora::IOpenGL& gl, int width, int height);

}  // namespace velmora_test
