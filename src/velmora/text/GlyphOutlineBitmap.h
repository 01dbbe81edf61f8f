#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/text/GlyphSpan.h"

namespace velmora {

// The coverage of a glyph's stroked outline, gathered from rasteriser spans: 8 bits per
// pixel, row 0 at the top, pitch equal to the width. Left, right, bottom and top give the
// spans' extent in glyph pixels (y up; right and top exclusive).
class GlyphOutlineBitmap {
 public:
  explicit GlyphOutlineBitmap(const std::vector<GlyphSpan>& spans);

  std::uint16_t GetWidth() const { return width_; }
  std::uint16_t GetRows() const { return rows_; }
  std::uint16_t GetPitch() const { return pitch_; }
  const std::uint8_t* GetBuffer() const { return buffer_.get(); }
  std::int16_t GetLeft() const { return left_; }
  std::int16_t GetRight() const { return right_; }
  std::int16_t GetBottom() const { return bottom_; }
  std::int16_t GetTop() const { return top_; }

  // True when 0 <= index < size; otherwise logs and answers false.
  static bool IsIndexInBounds(std::int64_t index, std::int64_t size);

 private:
  std::uint16_t width_ = 0;
  std::uint16_t rows_ = 0;
  std::uint16_t pitch_ = 0;
  std::int16_t left_ = 0;
  std::int16_t right_ = 0;
  std::int16_t bottom_ = 0;
  std::int16_t top_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace velmora
