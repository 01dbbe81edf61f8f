#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/text/ShapedLine.h"

namespace velmora {

class IGlyph;

// The glyphs of every text of one editor, made once per character and pixel size.
class IFontCache : public ICheckable {
 public:
  // Possibly empty: a glyph that could not be made is remembered as such.
  virtual std::shared_ptr<IGlyph> GetGlyph(std::uint32_t font_size, std::uint32_t code,
                                           float outline_width) = 0;
  // The chain's shaping (IFontChain::Shape), and its glyphs kept by face, glyph index and size.
  virtual bool Shape(const std::uint32_t* /*text*/, std::size_t /*length*/,
                     std::uint32_t /*font_size*/, ShapedLine& /*line*/) {
    return false;
  }
  virtual std::shared_ptr<IGlyph> GetShapedGlyph(std::uint32_t /*font_size*/,
                                                 const ShapedGlyph& /*glyph*/,
                                                 std::uint32_t /*code*/,
                                                 float /*outline_width*/) {
    return {};
  }
  virtual void Clear() = 0;
  // The font chain's metrics at the pixel size.
  virtual std::uint32_t GetLineHeight(std::uint32_t font_size) = 0;
  virtual std::uint32_t GetAscender(std::uint32_t font_size) = 0;
  virtual std::uint32_t GetDescender(std::uint32_t font_size) = 0;
};

}  // namespace velmora
