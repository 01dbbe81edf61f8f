/*
 * Draws a glyph's box into a text bitmap: both draw calls go through Fill and differ just in the
 * value added.
 */
#include "velmora/doubles/FakeGlyph.h"

#include "velmora/text/TextBitmap.h"

namespace velmora_test {

FakeGlyph::FakeGlyph(std::uint32_t code, std::uint32_t font_size, const GlyphMetrics& metrics,
                     bool ready, std::size_t memory_size)
    : code_(code),
      font_size_(font_size),
      metrics_(metrics),
      ready_(ready),
      memory_size_(memory_size) {}

void FakeGlyph::DrawBitmap(velmora::TextBitmap& canvas, std::int32_t x, std::int32_t y) const {
  Fill(canvas, x, y, 1);
}

void FakeGlyph::DrawOutline(velmora::TextBitmap& canvas, std::int32_t x, std::int32_t y) const {
  Fill(canvas, x, y, 2);
}

void FakeGlyph::Fill(velmora::TextBitmap& canvas, std::int32_t x, std::int32_t y,
                     std::uint8_t value) const {
  // Rows run down while top counts up from the baseline: with y 20, top 10 and height 10, rows 10
  // to 19 are filled.
  for (std::int32_t row = y - metrics_.top; row < y - metrics_.top + metrics_.height; ++row) {
    for (std::int32_t column = x + metrics_.left; column < x + metrics_.left + metrics_.width;
         ++column) {
      if (row < 0 || row >= canvas.GetHeight() || column < 0 || column >= canvas.GetWidth()) {
        continue;
      }
      // Adding keeps overlaps visible: bitmap over outline gives 3.
      canvas.GetBuffer()[row * canvas.GetWidth() + column] += value;
    }
  }
}

}  // namespace velmora_test
