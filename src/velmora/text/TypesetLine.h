#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/text/IGlyph.h"
#include "velmora/text/ShapedLine.h"
#include "velmora/text/ShapedLineGlyphs.h"

namespace velmora {

class TextBitmap;

// One line of a laid-out text: either a glyph per character (a placeholder for one that could not
// be made), or the glyphs of a shaped line at the shaper's positions with the caret at its
// cluster boundaries; the line's extent about its baseline and its alignment offset. Layout
// pixels, x right.
class TypesetLine {
 public:
  // The extent starts at the font's ascent above and descent below the baseline.
  TypesetLine(std::int32_t line_height, std::int32_t ascent, std::int32_t descent);

  // Grows the extent to the glyph's box.
  void AddGlyph(const std::shared_ptr<IGlyph>& glyph);
  // The shaped line with its glyphs; lines of equal text share it.
  void SetShaped(std::shared_ptr<const ShapedLineGlyphs> shaped);
  // The characters the line holds.
  std::int32_t GetLength() const;
  // The shaped line, when the line was shaped.
  const ShapedLine* GetShaped() const { return shaped_ ? &shaped_->shaped : nullptr; }
  std::int32_t GetWidth() const;
  // x of the caret before the line's character k (clamped into 0..length).
  std::int32_t GetCaretX(std::int32_t k) const;
  // The text index of the glyph boundary nearest to x; ties keep the earlier one.
  std::int32_t GetIndexAt(std::int32_t x) const;
  void DrawGlyphs(TextBitmap& canvas, std::int32_t baseline_y) const;
  void DrawOutlines(TextBitmap& canvas, std::int32_t baseline_y) const;

  std::int32_t GetAscent() const { return ascent_; }
  // Zero or negative: the lowest point relative to the baseline.
  std::int32_t GetLowest() const { return lowest_; }
  std::int32_t GetGlyphCount() const { return static_cast<std::int32_t>(GetGlyphs().size()); }
  const std::vector<std::shared_ptr<IGlyph>>& GetGlyphs() const { return shaped_ ? shaped_->glyphs : glyphs_; }
  std::int32_t GetStartIndex() const { return start_index_; }
  std::int32_t GetOffset() const { return offset_; }
  void SetStartIndex(std::int32_t index) { start_index_ = index; }
  void SetOffset(std::int32_t offset) { offset_ = offset; }

 private:
  // Where the pen starts: the offset, moved right by a first glyph that reaches left of it.
  std::int32_t PenStart() const;

  std::int32_t line_height_;
  std::int32_t ascent_;
  std::int32_t lowest_;
  std::int32_t offset_ = 0;
  std::int32_t start_index_ = 0;
  // The glyphs of a line that is not shaped, one per character.
  std::vector<std::shared_ptr<IGlyph>> glyphs_;
  std::shared_ptr<const ShapedLineGlyphs> shaped_;
};

}  // namespace velmora
