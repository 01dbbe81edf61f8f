#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "velmora/text/IFontCache.h"
#include "velmora/model/TextBuffer.h"
#include "velmora/text/TextPlacement.h"
#include "velmora/text/ShapedLineGlyphs.h"
#include "velmora/text/TypesetLine.h"

namespace velmora {

class TextBitmap;
class TextData;

// The lines of a text at one pixel size. Layout space: pixels, x right from the box's left
// edge, y down from its top edge; line i's baseline is at the first line's ascent plus
// i line heights. Lines break only at code point 10. Each line is shaped when the font chain can
// shape; otherwise it holds a glyph per character.
class TypesetFrame {
 public:
  // The caret at an index: its line, x and the y of its two ends.
  struct Caret {
    std::int32_t line = 0;
    std::int32_t x = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
  };

  // Reads the font metrics at the size once.
  TypesetFrame(std::uint32_t font_size, TextAlignment alignment,
               const std::shared_ptr<IFontCache>& font_cache, float outline_width);

  bool IsReady() const;
  void Layout(const TextData& text_data);
  void ApplyAlignment();
  void SetAlignment(TextAlignment alignment);
  std::int32_t GetWidth() const;
  std::int32_t GetHeight() const;
  // True when no line holds a character.
  bool IsEmpty() const;
  std::int32_t GetFirstBaseline() const;
  void DrawGlyphs(TextBitmap& canvas) const;
  void DrawOutlines(TextBitmap& canvas) const;
  // baseline_mode matters only before the first layout: the caret then hangs from the first
  // baseline instead of the box's top.
  Caret GetCaret(bool baseline_mode, std::int32_t index) const;
  // The index on the line above (below) nearest to the caret's x; the index itself on the
  // first (last) line.
  std::int32_t IndexAbove(std::int32_t index) const;
  std::int32_t IndexBelow(std::int32_t index) const;
  // Whether (x, y) lies within 10 pixels of the box, and the nearest index there.
  bool GetIndexAt(std::int32_t x, std::int32_t y, std::int32_t& index) const;
  std::int32_t GetLineAt(std::int32_t y) const;
  // Where Delete (Backspace) ends and where Right (Left) takes the caret: a whole cluster,
  // across the screen on shaped lines; over a line break to the next (previous) line.
  std::int32_t NextStop(std::int32_t index) const;
  std::int32_t PreviousStop(std::int32_t index) const;
  std::int32_t MoveVisually(std::int32_t index, bool to_the_right) const;
  bool IsChanged() const { return changed_; }
  void ResetChanged() { changed_ = false; }

  std::uint32_t GetFontSize() const { return font_size_; }
  std::int32_t GetLineHeight() const { return line_height_; }
  const std::vector<TypesetLine>& GetLines() const { return lines_; }

 private:
  TypesetLine NewLine(std::int32_t start_index) const;
  // Lines shaped by the font chain; false when it cannot shape.
  bool LayoutShaped(const CodePoints& characters);
  // The line holding the index, -1 when none does.
  std::int32_t LineOf(std::int32_t index) const;

  std::uint32_t font_size_;
  float outline_width_;
  std::int32_t line_height_ = 0;
  std::int32_t ascender_ = 0;
  std::int32_t descender_ = 0;
  std::shared_ptr<IFontCache> font_cache_;
  std::vector<TypesetLine> lines_;
  // The shaped lines of the last layout with their glyphs, by their characters (the font size
  // and outline are the frame's).
  std::map<CodePoints, std::shared_ptr<const ShapedLineGlyphs>> shaped_lines_;
  TextAlignment alignment_;
  bool changed_ = false;
};

}  // namespace velmora
