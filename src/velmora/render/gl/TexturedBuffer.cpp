/*
 * Makes, binds and frees the GL objects of an offscreen drawing target. Create fills in the object
 * names and raises two flags, which Destroy and the bind methods consult before they touch a name.
 * Every GL call goes through the shared gl_, and Resize replaces all the objects, so earlier
 * content is lost.
 */
#include "velmora/render/gl/TexturedBuffer.h"

#include <glad/gl.h>

#include "velmora/Log.h"

namespace velmora {

TexturedBuffer::TexturedBuffer(const Size& size, const std::shared_ptr<IOpenGL>& gl)
    : size_(size), gl_(gl) {
  Create();
}

// Overwrites the stored names, so existing objects have to go through Destroy first, as in Resize.
void TexturedBuffer::Create() {
  const auto width = static_cast<GLsizei>(size_.GetWidth());
  const auto height = static_cast<GLsizei>(size_.GetHeight());
  gl_->GenRenderbuffers(1, &renderbuffer_);
  gl_->BindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
  gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, width, height);
  gl_->GenFramebuffers(1, &framebuffer_);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               renderbuffer_);
  buffers_made_ = true;
  gl_->GenTextures(1, &texture_);
  gl_->BindTexture(GL_TEXTURE_2D, texture_);
  // The default minifying filter reads mipmaps, and with level 0 alone the texture would be
  // incomplete and could not be sampled.
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The null pointer reserves storage without uploading pixels.
  gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Takes over the colour attachment point from the renderbuffer, so drawing lands in the texture.
  gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    LogInformation("Back Framebuffer completed. Ok");
  } else {
    LogCritical("Incomplete back buffer");
  }
  texture_made_ = true;
}

// The flags make a second call do nothing.
void TexturedBuffer::Destroy() {
  if (texture_made_) {
    gl_->DeleteTextures(1, &texture_);
    texture_made_ = false;
  }
  if (buffers_made_) {
    gl_->DeleteRenderbuffers(1, &renderbuffer_);
    gl_->DeleteFramebuffers(1, &framebuffer_);
    buffers_made_ = false;
  }
}

bool TexturedBuffer::Resize(const Size& size) {
  Destroy();
  size_ = size;
  Create();
  return true;
}

bool TexturedBuffer::Bind() {
  if (!buffers_made_) return false;
  gl_->BindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

bool TexturedBuffer::BindTexture() {
  if (!texture_made_) return false;
  gl_->BindTexture(GL_TEXTURE_2D, texture_);
  return true;
}

bool TexturedBuffer::IsReady() const { return buffers_made_ && texture_made_; }

Size TexturedBuffer::GetSize() const { return size_; }

}  // namespace velmora
