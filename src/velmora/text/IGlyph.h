#pragma once

#include <cstddef>
#include <cstdint>

#include "velmora/ICheckable.h"

namespace velmora {

class TextBitmap;

// One character at one pixel size: its coverage and the coverage of its stroked outline.
// Metrics are whole pixels, y up from the baseline; the box covers glyph and outline both.
class IGlyph : public ICheckable {
 public:
  virtual std::uint32_t GetCode() const = 0;
  virtual std::uint32_t GetFontSize() const = 0;
  virtual std::int32_t GetWidth() const = 0;
  virtual std::int32_t GetHeight() const = 0;
  virtual std::int32_t GetLeft() const = 0;
  virtual std::int32_t GetTop() const = 0;
  virtual std::int32_t GetAdvance() const = 0;
  // Add the coverage into the canvas with the pen (the left end of the baseline) at (x, y),
  // canvas pixels, y down. Whatever falls outside the canvas is left out.
  virtual void DrawBitmap(TextBitmap& canvas, std::int32_t x, std::int32_t y) const = 0;
  virtual void DrawOutline(TextBitmap& canvas, std::int32_t x, std::int32_t y) const = 0;
  // Bytes the glyph holds, for the glyph cache's bound.
  virtual std::size_t GetMemorySize() const = 0;
};

}  // namespace velmora
