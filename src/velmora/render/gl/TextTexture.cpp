#include "velmora/render/gl/TextTexture.h"

#include <glad/gl.h>

#include <string>

#include "velmora/Log.h"

namespace velmora {

TextTexture::TextTexture(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                         const std::shared_ptr<IOpenGL>& gl)
    : context_retriever_(retriever), gl_(gl) {
  NewTexture();
}

TextTexture::~TextTexture() {
  if (!deleted_ && context_retriever_ && context_retriever_->ActivateContext() && !deleted_) {
    gl_->DeleteTextures(1, &name_);
    deleted_ = true;
  }
}

void TextTexture::Delete() {
  if (deleted_) return;
  gl_->DeleteTextures(1, &name_);
  deleted_ = true;
}

void TextTexture::Recreate() {
  NewTexture();
  deleted_ = false;
  if (!size_.IsEmpty()) Send();
}

bool TextTexture::BindTexture() {
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  return true;
}

Size TextTexture::GetSize() const { return size_; }

void TextTexture::Upload(const Size& size, const std::uint8_t* coverage) {
  const std::size_t bytes = static_cast<std::size_t>(size.GetWidth()) * size.GetHeight();
  if (coverage == nullptr && bytes != 0) {
    LogCritical("[TextTexture] No canvas to upload");
    return;
  }
  coverage_.assign(coverage, coverage + bytes);
  size_ = size;
  Send();
}

void TextTexture::NewTexture() {
  gl_->GenTextures(1, &name_);
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void TextTexture::Send() {
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, static_cast<GLsizei>(size_.GetWidth()),
                  static_cast<GLsizei>(size_.GetHeight()), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                  coverage_.data());
  const GLenum error = gl_->GetError();
  if (error != 0) {
    LogCritical("[TextTexture] Error when creating a text texture. Error value: " +
                std::to_string(error));
  }
}

}  // namespace velmora
