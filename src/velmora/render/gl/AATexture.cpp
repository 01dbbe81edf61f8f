#include "velmora/render/gl/AATexture.h"

#include <glad/gl.h>

#include <cstdint>

namespace velmora {

AATexture::AATexture(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                     const std::shared_ptr<IOpenGL>& gl, float first, float second)
    : first_(first), second_(second), context_retriever_(retriever), gl_(gl) {
  Create();
}

AATexture::~AATexture() {
  if (!deleted_ && context_retriever_ && context_retriever_->ActivateContext() && !deleted_) {
    gl_->DeleteTextures(1, &name_);
    deleted_ = true;
  }
}

void AATexture::Delete() {
  if (deleted_) return;
  gl_->DeleteTextures(1, &name_);
  deleted_ = true;
}

void AATexture::Recreate() {
  Create();
  deleted_ = false;
}

bool AATexture::BindTexture() {
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  return true;
}

Size AATexture::GetSize() const { return Size(1, 2); }

void AATexture::Create() {
  gl_->GenTextures(1, &name_);
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t texels[2] = {static_cast<std::uint8_t>(first_ * 255.0f),
                                  static_cast<std::uint8_t>(second_ * 255.0f)};
  gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 1, 2, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels);
}

}  // namespace velmora
