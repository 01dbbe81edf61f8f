/*
 * Keeps a 2D texture filled from RGBA pixels in memory. The constructor and Recreate both run
 * Create, which makes the GL name, sets its parameters and uploads; BindTexture then selects it
 * for drawing. deleted_ tells whether name_ has been given up, so Delete and the destructor do not
 * delete it twice.
 */
#include "velmora/render/gl/PredefinedImage.h"

#include <glad/gl.h>

namespace velmora {

PredefinedImage::PredefinedImage(std::uint32_t width, std::uint32_t height,
                                 const std::uint8_t* pixels, GLenum min_filter, GLenum mag_filter,
                                 GLenum wrap_s, GLenum wrap_t,
                                 const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                                 const std::shared_ptr<IOpenGL>& gl)
    : pixels_(pixels),
      size_(width, height),
      min_filter_(min_filter),
      mag_filter_(mag_filter),
      wrap_s_(wrap_s),
      wrap_t_(wrap_t),
      context_retriever_(retriever),
      gl_(gl) {
  Create();
}

PredefinedImage::~PredefinedImage() {
  // deleted_ is read again after ActivateContext, so a Delete run during that call is not followed
  // by a second one.
  if (!deleted_ && context_retriever_ && context_retriever_->ActivateContext() && !deleted_) {
    gl_->DeleteTextures(1, &name_);
    deleted_ = true;
  }
}

void PredefinedImage::Delete() {
  if (deleted_) return;
  gl_->DeleteTextures(1, &name_);
  deleted_ = true;
}

// Create overwrites name_ without deleting it, so a texture that still exists goes through Delete
// first.
void PredefinedImage::Recreate() {
  Create();
  deleted_ = false;
}

bool PredefinedImage::BindTexture() {
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  return true;
}

Size PredefinedImage::GetSize() const { return size_; }

void PredefinedImage::Create() {
  gl_->GenTextures(1, &name_);
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  // GL's default minifying filter reads mipmaps, and only level 0 is uploaded below: a mipmap
  // filter here would leave the texture incomplete.
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min_filter_));
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag_filter_));
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap_s_));
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap_t_));
  gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size_.GetWidth()),
                  static_cast<GLsizei>(size_.GetHeight()), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_);
}

}  // namespace velmora
