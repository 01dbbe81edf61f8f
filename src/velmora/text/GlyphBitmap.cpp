/*
 * Copies a rendered coverage image into a buffer of its own, so that it outlives the source.
 */
#include "velmora/text/GlyphBitmap.h"

#include <cstring>
#include <new>

namespace velmora {

GlyphBitmap::GlyphBitmap(std::uint16_t width, std::uint16_t rows, std::uint16_t pitch,
                         const std::uint8_t* source)
    : width_(width), rows_(rows), pitch_(pitch) {
  // Widened before multiplying, since 65535 times 65535 would overflow int.
  const std::size_t length = static_cast<std::size_t>(rows) * pitch;
  if (source == nullptr || length == 0) return;
  buffer_.reset(new (std::nothrow) std::uint8_t[length]);
  if (buffer_) std::memcpy(buffer_.get(), source, length);
}

}  // namespace velmora
