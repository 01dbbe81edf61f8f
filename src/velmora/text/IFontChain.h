#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/text/ShapedLine.h"

namespace velmora {

class IGlyph;

// The fonts of the text tool in fallback order: a character comes from the first font that
// maps it, else from the last font (its missing-character glyph). Pixel sizes are em heights.
class IFontChain : public ICheckable {
 public:
  virtual bool AddFontFromFile(const char* path) = 0;
  // The bytes are copied.
  virtual bool AddFontFromMemory(const void* bytes, std::size_t length) = 0;
  // Empty when there is no font or the glyph could not be made.
  virtual std::shared_ptr<IGlyph> GetGlyph(std::uint32_t font_size, std::uint32_t code,
                                           float outline_width) = 0;
  // Shapes one line (no code point 10) with the chain's faces as fallback; false when the chain
  // cannot shape, and the typesetter then takes one glyph per character from GetGlyph.
  virtual bool Shape(const std::uint32_t* /*text*/, std::size_t /*length*/,
                     std::uint32_t /*font_size*/, ShapedLine& /*line*/) {
    return false;
  }
  // The glyph a shaped line names; code is the first character of its cluster.
  virtual std::shared_ptr<IGlyph> GetShapedGlyph(std::uint32_t /*font_size*/,
                                                 const ShapedGlyph& /*glyph*/,
                                                 std::uint32_t /*code*/,
                                                 float /*outline_width*/) {
    return {};
  }
  // The largest metric of all fonts, at least size, 2/3 and 1/3 of the size respectively.
  virtual std::uint32_t GetLineHeight(std::uint32_t font_size) = 0;
  virtual std::uint32_t GetAscender(std::uint32_t font_size) = 0;
  virtual std::uint32_t GetDescender(std::uint32_t font_size) = 0;
};

}  // namespace velmora
