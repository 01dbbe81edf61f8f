#pragma once

#include <memory>

#include "velmora/Size.h"
#include "velmora/render/gl/IOpenGL.h"

namespace velmora {

// The GL objects of an offscreen layer: a framebuffer whose colour attachment is an RGBA
// texture of the layer's size (a renderbuffer is made too and stays allocated, detached).
// The layers hold it by value.
class TexturedBuffer {
 public:
  // Creates the GL objects at once.
  TexturedBuffer(const Size& size, const std::shared_ptr<IOpenGL>& gl);
  TexturedBuffer(const TexturedBuffer&) = delete;
  TexturedBuffer& operator=(const TexturedBuffer&) = delete;

  // Leaves the new framebuffer and texture bound; the content is not cleared.
  void Create();
  void Destroy();
  // Destroy, then Create at the new size.
  bool Resize(const Size& size);
  bool Bind();
  bool BindTexture();
  bool IsReady() const;
  Size GetSize() const;

 private:
  Size size_;
  std::shared_ptr<IOpenGL> gl_;
  GLuint renderbuffer_ = 0;
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
  bool buffers_made_ = false;
  bool texture_made_ = false;
};

}  // namespace velmora
