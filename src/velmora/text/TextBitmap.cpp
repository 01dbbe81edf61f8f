/*
 * Allocates a zeroed coverage canvas without throwing; a failed allocation leaves the buffer null,
 * which IsReady reports and the other methods tolerate.
 */
#include "velmora/text/TextBitmap.h"

#include <cstring>
#include <new>

#include "velmora/Log.h"

namespace velmora {

TextBitmap::TextBitmap(std::int32_t width, std::int32_t height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
  // Each side is widened before multiplying, so the product is not computed in 32 bits. A zero
  // length still yields a non-null buffer, so an empty canvas is ready.
  const std::size_t length = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  buffer_.reset(new (std::nothrow) std::uint8_t[length]);
  if (buffer_) std::memset(buffer_.get(), 0, length);
}

bool TextBitmap::IsReady() const {
  if (!buffer_) {
    LogCritical("[TextBitmap] buffer_ is nullptr");
    return false;
  }
  return true;
}

std::int64_t TextBitmap::GetLength() const {
  if (!buffer_) return 0;
  return static_cast<std::int64_t>(width_) * height_;
}

void TextBitmap::Clear() {
  if (buffer_) std::memset(buffer_.get(), 0, static_cast<std::size_t>(GetLength()));
}

}  // namespace velmora
