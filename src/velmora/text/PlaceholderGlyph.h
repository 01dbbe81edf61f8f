#pragma once

#include "velmora/text/IGlyph.h"

namespace velmora {

// Stands in a line for a character whose glyph could not be made: no width, no advance,
// nothing drawn. It keeps one line entry per character, so caret indices stay character
// indices and edits land where the caret shows.
class PlaceholderGlyph : public IGlyph {
 public:
  PlaceholderGlyph(std::uint32_t code, std::uint32_t font_size);

  bool IsReady() const override;
  std::uint32_t GetCode() const override;
  std::uint32_t GetFontSize() const override;
  std::int32_t GetWidth() const override;
  std::int32_t GetHeight() const override;
  std::int32_t GetLeft() const override;
  std::int32_t GetTop() const override;
  std::int32_t GetAdvance() const override;
  void DrawBitmap(TextBitmap& canvas, std::int32_t x, std::int32_t y) const override;
  void DrawOutline(TextBitmap& canvas, std::int32_t x, std::int32_t y) const override;
  std::size_t GetMemorySize() const override;

 private:
  std::uint32_t code_;
  std::uint32_t font_size_;
};

}  // namespace velmora
