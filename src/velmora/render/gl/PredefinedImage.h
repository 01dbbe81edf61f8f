#pragma once

#include <cstdint>
#include <memory>

#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/ISpecialElement.h"

namespace velmora {

// A texture of built-in RGBA pixels (not owned; they live as long as the program), with its
// filters and wrap modes. Being built in, it is made again on Recreate.
class PredefinedImage : public ISpecialElement {
 public:
  PredefinedImage(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels,
                  GLenum min_filter, GLenum mag_filter, GLenum wrap_s, GLenum wrap_t,
                  const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                  const std::shared_ptr<IOpenGL>& gl);
  ~PredefinedImage() override;

  void Delete() override;
  void Recreate() override;
  bool BindTexture() override;
  Size GetSize() const override;

 private:
  void Create();

  const std::uint8_t* pixels_;
  Size size_;
  GLuint name_ = 0;
  GLenum min_filter_;
  GLenum mag_filter_;
  GLenum wrap_s_;
  GLenum wrap_t_;
  bool deleted_ = false;
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
