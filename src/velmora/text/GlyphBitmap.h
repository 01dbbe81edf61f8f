#pragma once

#include <cstdint>
#include <memory>

namespace velmora {

// A copy of the coverage FreeType rendered for one glyph: 8 bits per pixel, row 0 at the top.
class GlyphBitmap {
 public:
  // Copies rows * pitch bytes from source; without source (or when the copy cannot be
  // allocated) the bitmap has no buffer.
  GlyphBitmap(std::uint16_t width, std::uint16_t rows, std::uint16_t pitch,
              const std::uint8_t* source);

  std::uint16_t GetWidth() const { return width_; }
  std::uint16_t GetRows() const { return rows_; }
  std::uint16_t GetPitch() const { return pitch_; }
  const std::uint8_t* GetBuffer() const { return buffer_.get(); }

 private:
  std::uint16_t width_;
  std::uint16_t rows_;
  std::uint16_t pitch_;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace velmora
