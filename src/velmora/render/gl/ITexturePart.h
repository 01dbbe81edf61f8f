#pragma once

#include "velmora/render/gl/ITexture.h"
#include "velmora/render/gl/TextureRect.h"

namespace velmora {

// One tile of an image held as a texture.
class ITexturePart : public ITexture {
 public:
  // Where the tile lies in the whole image.
  virtual TextureRect GetTextureRect() const = 0;
};

}  // namespace velmora
