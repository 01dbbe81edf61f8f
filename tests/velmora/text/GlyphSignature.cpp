#include "velmora/text/GlyphSignature.h"

#include "velmora/text/TextBitmap.h"

namespace velmora_test {

std::string GlyphSignature(const velmora::IGlyph& glyph) {
  const std::int32_t margin = 4;
  velmora::TextBitmap canvas(glyph.GetWidth() + 2 * margin, glyph.GetHeight() + 2 * margin);
  glyph.DrawBitmap(canvas, margin - glyph.GetLeft(), margin + glyph.GetTop());
  return std::to_string(glyph.GetAdvance()) + "/" + std::to_string(glyph.GetLeft()) + "," +
         std::to_string(glyph.GetTop()) + "," + std::to_string(glyph.GetWidth()) + "x" +
         std::to_string(glyph.GetHeight()) + ":" +
         std::string(reinterpret_cast<const char*>(canvas.GetBuffer()),
                     static_cast<std::size_t>(canvas.GetLength()));
}

}  // namespace velmora_test
