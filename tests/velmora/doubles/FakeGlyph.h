#pragma once

#include <cstdint>

#include "velmora/text/IGlyph.h"

namespace velmora_test {

// Box and advance of a glyph, in pixels, y up from the baseline.
struct GlyphMetrics {
  std::int32_t left = 0;
  std::int32_t top = 10;
  std::int32_t width = 8;
  std::int32_t height = 10;
  std::int32_t advance = 10;
};

// A glyph of given metrics that draws its box filled with coverage 1 (outline: 2), so tests
// can see where it landed.
class FakeGlyph : public velmora::IGlyph {
 public:
  FakeGlyph(std::uint32_t code, std::uint32_t font_size, const GlyphMetrics& metrics,
            bool ready = true, std::size_t memory_size = 100);

  bool IsReady() const override { return ready_; }
  std::uint32_t GetCode() const override { return code_; }
  std::uint32_t GetFontSize() const override { return font_size_; }
  std::int32_t GetWidth() const override { return metrics_.width; }
  std::int32_t GetHeight() const override { return metrics_.height; }
  std::int32_t GetLeft() const override { return metrics_.left; }
  std::int32_t GetTop() const override { return metrics_.top; }
  std::int32_t GetAdvance() const override { return metrics_.advance; }
  void DrawBitmap(velmora::TextBitmap& canvas, std::int32_t x, std::int32_t y) const override;
  void DrawOutline(velmora::TextBitmap& canvas, std::int32_t x, std::int32_t y) const override;
  std::size_t GetMemorySize() const override { return memory_size_; }

 private:
  void Fill(velmora::TextBitmap& canvas, std::int32_t x, std::int32_t y, std::uint8_t value) const;

  std::uint32_t code_;
  std::uint32_t font_size_;
  GlyphMetrics metrics_;
  bool ready_;
  std::size_t memory_size_;
};

}  // namespace velmora_test
