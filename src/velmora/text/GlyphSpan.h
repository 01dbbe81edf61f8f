#pragma once

#include <cstdint>

namespace velmora {

// One horizontal run of equal coverage from the FreeType rasteriser; y grows upwards.
struct GlyphSpan {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t length = 0;
  std::int32_t coverage = 0;
};

}  // namespace velmora
