#include "velmora/render/gl/TexturePart.h"

#include <glad/gl.h>

#include <cstring>
#include <new>
#include <string>

#include "velmora/Log.h"

namespace velmora {

TexturePart::TexturePart(const std::uint8_t* data, std::uint32_t x, std::uint32_t y,
                         std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                         const TextureRect& rect,
                         const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                         const std::shared_ptr<IOpenGL>& gl)
    : rect_(rect), width_(width), height_(height), context_retriever_(retriever), gl_(gl) {
  Create(data, x, y, stride);
}

TexturePart::~TexturePart() {
  if (!deleted_ && context_retriever_ && context_retriever_->ActivateContext() && !deleted_) {
    gl_->DeleteTextures(1, &name_);
    deleted_ = true;
  }
}

void TexturePart::Delete() {
  if (deleted_) return;
  kept_pixels_ = ReadBack();
  gl_->DeleteTextures(1, &name_);
  deleted_ = true;
}

void TexturePart::Recreate() {
  if (!kept_pixels_) {
    LogCritical("[TexturePart] No pixels kept to restore the texture after the context was lost");
    return;
  }
  Create(kept_pixels_.get(), 0, 0, width_ * 4);
  kept_pixels_.reset();
  deleted_ = false;
}

bool TexturePart::BindTexture() {
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  return true;
}

TextureRect TexturePart::GetTextureRect() const { return rect_; }

void TexturePart::Create(const std::uint8_t* data, std::uint32_t x, std::uint32_t y,
                         std::uint32_t stride) {
  NewTexture();
  LogInformation("[TexturePart] Creating a texture. Texture index: " + std::to_string(name_) +
                 ", width: " + std::to_string(width_) + ", height: " + std::to_string(height_) +
                 ", x: " + std::to_string(x) + ", y: " + std::to_string(y) +
                 ", stride: " + std::to_string(stride));
  const auto width = static_cast<GLsizei>(width_);
  const auto height = static_cast<GLsizei>(height_);
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * 4;
  if (x == 0 && y == 0 && stride == row_bytes) {
    LogInformation("[TexturePart] Direct");
    gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    return;
  }
  // A tile inside the rows: GL reads it from the image with the rows' length and the tile's
  // offset, without a copy (rows of whole pixels only, as RGBA rows always are).
  if (stride % 4 == 0) {
    LogInformation("[TexturePart] From the image's rows");
    gl_->PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(stride / 4));
    gl_->PixelStorei(GL_UNPACK_SKIP_PIXELS, static_cast<GLint>(x));
    gl_->PixelStorei(GL_UNPACK_SKIP_ROWS, static_cast<GLint>(y));
    gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    gl_->PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl_->PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gl_->PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    return;
  }
  LogInformation("[TexturePart] Copying");
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[row_bytes * height_]);
  if (!copy) {
    LogCritical("[TexturePart] Unable to allocate memory to copy the part of image");
    return;
  }
  const std::uint8_t* source = data + static_cast<std::size_t>(y) * stride + x * 4u;
  for (std::uint32_t row = 0; row < height_; ++row) {
    std::memcpy(copy.get() + row * row_bytes, source + static_cast<std::size_t>(row) * stride,
                row_bytes);
  }
  gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  copy.get());
  const GLenum error = gl_->GetError();
  if (error != 0) {
    LogCritical("[TexturePart] Error when creating a texture part. Error value: " +
                std::to_string(error));
  }
}

void TexturePart::NewTexture() {
  gl_->GenTextures(1, &name_);
  gl_->BindTexture(GL_TEXTURE_2D, name_);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

std::unique_ptr<std::uint8_t[]> TexturePart::ReadBack() {
  std::unique_ptr<std::uint8_t[]> pixels(
      new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width_) * 4 * height_]);
  if (!pixels) {
    LogCritical("[TexturePart] Can't allocate memory to keep the texture's pixels");
    return nullptr;
  }
  // An RGBA texture reads back exactly through a framebuffer it is attached to, on desktop GL
  // and GLES alike; texture row 0 comes first.
  GLuint framebuffer = 0;
  gl_->GenFramebuffers(1, &framebuffer);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
  const bool complete = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    gl_->PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_->ReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.get());
  } else {
    LogCritical("[TexturePart] Can't read the texture back: it will not be restored");
  }
  gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_->DeleteFramebuffers(1, &framebuffer);
  return complete ? std::move(pixels) : nullptr;
}

}  // namespace velmora
