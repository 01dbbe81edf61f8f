#pragma once

#include "velmora/Size.h"
#include "velmora/render/gl/IOpenGLObject.h"

namespace velmora {

// A framebuffer the engine can draw into.
class IBuffer : public virtual IOpenGLObject {
 public:
  // Makes this buffer the GL drawing target; false (binding nothing) without GL objects.
  virtual bool Bind() = 0;
  // The buffer now has this size in pixels; each layer says what that means for its content.
  virtual void Resize(const Size& size) = 0;
};

}  // namespace velmora
