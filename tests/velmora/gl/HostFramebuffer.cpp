#include "velmora/gl/HostFramebuffer.h"

#include <glad/gl.h>

namespace velmora_test {

HostFramebuffer::HostFramebuffer(const std::shared_ptr<velmora::IOpenGL>& gl,
                                 const velmora::Size& size)
    : gl_(gl) {
  Make(size);
}

HostFramebuffer::~HostFramebuffer() { Free(); }

std::uint32_t HostFramebuffer::GetFramebuffer() const { return framebuffer_; }

void HostFramebuffer::Replace(const velmora::Size& size) {
  // The old names stay taken until the new ones exist, so the new framebuffer gets a new name.
  const velmora::GLuint old_framebuffer = framebuffer_;
  const velmora::GLuint old_texture = texture_;
  Make(size);
  gl_->DeleteFramebuffers(1, &old_framebuffer);
  gl_->DeleteTextures(1, &old_texture);
}

Rgba HostFramebuffer::ReadPixel(int x, int y) {
  gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return ReadBoundPixel(*gl_, x, y);
}

void HostFramebuffer::Make(const velmora::Size& size) {
  gl_->GenTextures(1, &texture_);
  gl_->BindTexture(GL_TEXTURE_2D, texture_);
  gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size.GetWidth()),
                  static_cast<GLsizei>(size.GetHeight()), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_->GenFramebuffers(1, &framebuffer_);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
}

void HostFramebuffer::Free() {
  gl_->DeleteFramebuffers(1, &framebuffer_);
  gl_->DeleteTextures(1, &texture_);
}

Rgba ReadBoundPixel(velmora::IOpenGL& gl, int x, int y) {
  Rgba pixel{};
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

}  // namespace velmora_test
