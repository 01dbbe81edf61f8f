/*
 * Turns a list of coverage spans into one packed image. A first pass over the spans finds their
 * extent, which fixes size and offsets; a second adds their coverage into a zeroed buffer,
 * flipping y so that the top scanline becomes row 0.
 */
#include "velmora/text/GlyphOutlineBitmap.h"

#include <cstring>
#include <new>
#include <string>

#include "velmora/Log.h"

namespace velmora {

GlyphOutlineBitmap::GlyphOutlineBitmap(const std::vector<GlyphSpan>& spans) {
  if (spans.empty()) {
    // No spans leave every size and offset at 0, with an empty but non-null buffer.
    buffer_.reset(new (std::nothrow) std::uint8_t[0]);
    return;
  }
  bool first = true;
  for (const GlyphSpan& span : spans) {
    const auto x = static_cast<std::int16_t>(span.x);
    const auto y = static_cast<std::int16_t>(span.y);
    const auto end = static_cast<std::int16_t>(span.x + span.length);
    // The first span sets the extent outright; starting from 0 would wrongly include the origin
    // for a glyph that lies away from it.
    if (first) {
      left_ = x;
      right_ = end;
      bottom_ = y;
      top_ = static_cast<std::int16_t>(y + 1);
      first = false;
      continue;
    }
    if (x < left_) left_ = x;
    // Later spans widen the extent one column beyond their end.
    if (end >= right_) right_ = static_cast<std::int16_t>(end + 1);
    if (y < bottom_) bottom_ = y;
    if (y >= top_) top_ = static_cast<std::int16_t>(y + 1);
  }
  width_ = static_cast<std::uint16_t>(right_ - left_);
  rows_ = static_cast<std::uint16_t>(top_ - bottom_);
  pitch_ = width_;
  const std::int64_t size = static_cast<std::int64_t>(rows_) * pitch_;
  buffer_.reset(new (std::nothrow) std::uint8_t[size]);
  if (!buffer_) return;
  std::memset(buffer_.get(), 0, static_cast<std::size_t>(size));
  for (const GlyphSpan& span : spans) {
    // With 4 rows and bottom_ -1, scanline 2 goes to row 0 and scanline -1 to row 3.
    const std::int64_t row = (rows_ - 1) - (span.y - bottom_);
    const std::int64_t column = span.x - left_;
    const std::int64_t start = row * pitch_ + column;
    // The first and last pixel are both checked, and a span that fails is left out whole.
    if (!IsIndexInBounds(start, size) || !IsIndexInBounds(start + span.length - 1, size)) continue;
    std::uint8_t* target = buffer_.get() + start;
    for (std::int32_t i = 0; i < span.length; ++i) {
      // Spans of the two borders can overlap, so the sum is capped at 255 instead of wrapping.
      const int sum = target[i] + span.coverage;
      target[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  }
}

bool GlyphOutlineBitmap::IsIndexInBounds(std::int64_t index, std::int64_t size) {
  if (index >= 0 && index < size) return true;
  LogCritical("[GlyphOutlineBitmap[IsIndexInBounds]] Index is out of bounds. Index: " +
              std::to_string(index) + ", buffer size: " + std::to_string(size));
  return false;
}

}  // namespace velmora
