#pragma once

#include <cstdint>

namespace velmora {

// One glyph the shaper placed: a glyph index of one of the shaper's faces (not a character),
// the text index that starts its cluster, its pen position from the line's left end in pixels
// and where it is drawn from the pen (marks sit off their pen, y up). Lines keep their glyphs in
// visual order, left to right.
struct ShapedGlyph {
  std::uint32_t glyph_index = 0;
  std::uint32_t face = 0;
  std::int32_t cluster = 0;
  float x = 0.0f;
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  float advance = 0.0f;
  bool right_to_left = false;
};

}  // namespace velmora
