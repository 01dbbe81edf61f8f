/*
 * Turns a shaped line's fractional positions into whole-pixel pens and rises, and gathers the
 * extent of its glyphs in the same pass. The result is shared as const, so several holders can
 * keep one line.
 */
#include "velmora/text/ShapedLineGlyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace velmora {

std::shared_ptr<const ShapedLineGlyphs> ShapedLineGlyphs::Make(
    ShapedLine shaped, std::vector<std::shared_ptr<IGlyph>> glyphs) {
  auto line = std::make_shared<ShapedLineGlyphs>();
  line->shaped = std::move(shaped);
  const auto& placed = line->shaped.GetGlyphs();
  // Indices are shared with placed, so surplus glyphs are dropped.
  glyphs.resize(std::min(glyphs.size(), placed.size()));
  line->glyphs = std::move(glyphs);
  // A line without glyphs keeps these two extremes; subtracting them would overflow.
  line->top = std::numeric_limits<std::int32_t>::min();
  line->bottom = std::numeric_limits<std::int32_t>::max();
  // Starts from the advance width, so trailing spaces count although they have no ink.
  line->right = static_cast<std::int32_t>(std::lround(line->shaped.GetWidth()));
  for (std::size_t i = 0; i < line->glyphs.size(); ++i) {
    const ShapedGlyph& at = placed[i];
    // Dereferenced unchecked: no entry may be null.
    const IGlyph& glyph = *line->glyphs[i];
    // Rounded once, after adding: 10.4 + 0.3 gives 11, where rounding each part would give 10.
    const auto pen = static_cast<std::int32_t>(std::lround(at.x + at.offset_x));
    const auto rise = static_cast<std::int32_t>(std::lround(at.offset_y));
    line->pens.push_back(pen);
    line->rises.push_back(rise);
    const std::int32_t top = glyph.GetTop() + rise;
    line->top = std::max(line->top, top);
    // With y up, a top of 12 and a height of 15 put the bottom at -3.
    line->bottom = std::min(line->bottom, top - glyph.GetHeight());
    line->reach = std::min(line->reach, pen + glyph.GetLeft());
    line->right = std::max(line->right, pen + glyph.GetLeft() + glyph.GetWidth());
  }
  return line;
}

}  // namespace velmora
