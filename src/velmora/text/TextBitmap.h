#pragma once

#include <cstdint>
#include <memory>

namespace velmora {

// A canvas of one coverage byte per pixel, row 0 at the top, stride equal to the width.
// Glyphs add into it; the text texture uploads it.
class TextBitmap {
 public:
  // A negative width or height counts as 0; the pixels start zeroed.
  TextBitmap(std::int32_t width, std::int32_t height);

  bool IsReady() const;
  std::int32_t GetWidth() const { return width_; }
  std::int32_t GetHeight() const { return height_; }
  // width * height, or 0 when the pixels could not be allocated.
  std::int64_t GetLength() const;
  std::uint8_t* GetBuffer() { return buffer_.get(); }
  const std::uint8_t* GetBuffer() const { return buffer_.get(); }
  void Clear();

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace velmora
