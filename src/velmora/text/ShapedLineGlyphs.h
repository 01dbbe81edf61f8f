#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/text/IGlyph.h"
#include "velmora/text/ShapedLine.h"

namespace velmora {

// A shaped line with its glyphs placed in whole pixels and its extent worked out once, so that
// a line a keystroke did not change is laid out again without touching its glyphs.
struct ShapedLineGlyphs {
  ShapedLine shaped;
  // One glyph for each of the shaped line's glyphs, in its (visual) order.
  std::vector<std::shared_ptr<IGlyph>> glyphs;
  // Each glyph's pen and rise from the pen start.
  std::vector<std::int32_t> pens;
  std::vector<std::int32_t> rises;
  // Highest top and lowest bottom about the baseline, of the glyphs only.
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  // How far left of the pen start a glyph reaches (zero or negative), and how far right the line
  // reaches from it.
  std::int32_t reach = 0;
  std::int32_t right = 0;

  static std::shared_ptr<const ShapedLineGlyphs> Make(ShapedLine shaped,
                                                      std::vector<std::shared_ptr<IGlyph>> glyphs);
};

}  // namespace velmora
