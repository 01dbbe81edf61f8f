#pragma once

#include "velmora/render/gl/IOpenGLObject.h"

namespace velmora {

// An object whose colour texture can be drawn from.
class ITexture : public virtual IOpenGLObject {
 public:
  // Binds the texture to GL_TEXTURE_2D; false (binding nothing) without a texture.
  virtual bool BindTexture() = 0;
};

}  // namespace velmora
