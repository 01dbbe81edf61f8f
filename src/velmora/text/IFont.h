#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/text/FreeTypeHandles.h"

namespace velmora {

class IGlyph;

// One font face. Sized operations set the face to the pixel size (the em height) first.
class IFont : public ICheckable {
 public:
  // The face maps the character (a Unicode code point).
  virtual bool HasGlyph(std::uint32_t font_size, std::uint32_t code) = 0;
  virtual std::shared_ptr<IGlyph> CreateGlyph(std::uint32_t font_size, std::uint32_t code,
                                              float outline_width) = 0;
  // The glyph the shaper chose; code is the first character of its cluster (for the log).
  virtual std::shared_ptr<IGlyph> CreateGlyphByIndex(std::uint32_t font_size, std::uint32_t code,
                                                     std::uint32_t glyph_index,
                                                     float outline_width) = 0;
  virtual FreeTypeFace GetFace() const = 0;
  // Gives the face back to FreeType; the chain calls it before it ends the library.
  virtual void Release() = 0;
  // Whole pixels of the face's size metrics; the descender as a magnitude.
  virtual std::int32_t GetLineHeight(std::uint32_t font_size) = 0;
  virtual std::int32_t GetAscender(std::uint32_t font_size) = 0;
  virtual std::int32_t GetDescender(std::uint32_t font_size) = 0;
};

}  // namespace velmora
