#pragma once

#include <cstdint>

#include "velmora/Size.h"
#include "velmora/render/gl/ISpecialElement.h"

namespace velmora {

// The coverage of a whole laid-out text (glyphs or outlines), one byte per texel.
class ITextTexture : public ISpecialElement {
 public:
  // Replaces the texture's content with a canvas of size.GetWidth() x size.GetHeight() bytes,
  // its top row first.
  virtual void Upload(const Size& size, const std::uint8_t* coverage) = 0;
};

}  // namespace velmora
