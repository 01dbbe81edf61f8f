#pragma once

#include <cstdint>
#include <memory>

#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/ITexturePart.h"

namespace velmora {

// One tile of an image as an RGBA texture, uploaded once at construction straight from the
// tile's rows of the whole image. Delete reads the texture back before giving it up (the host calls
// it while its old context still works), so that Recreate can upload the same pixels into a new
// context.
class TexturePart : public ITexturePart {
 public:
  // data: the whole image, rows stride bytes apart; x, y, width, height: the tile.
  TexturePart(const std::uint8_t* data, std::uint32_t x, std::uint32_t y, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride, const TextureRect& rect,
              const std::shared_ptr<IOpenGLContextRetriever>& retriever,
              const std::shared_ptr<IOpenGL>& gl);
  ~TexturePart() override;

  void Delete() override;
  void Recreate() override;
  bool BindTexture() override;
  TextureRect GetTextureRect() const override;

 private:
  void Create(const std::uint8_t* data, std::uint32_t x, std::uint32_t y, std::uint32_t stride);
  void NewTexture();
  // The texture's pixels, rows back to back from the first; empty when they cannot be read.
  std::unique_ptr<std::uint8_t[]> ReadBack();

  GLuint name_ = 0;
  TextureRect rect_;
  std::uint32_t width_;
  std::uint32_t height_;
  bool deleted_ = false;
  std::unique_ptr<std::uint8_t[]> kept_pixels_;
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
