#pragma once

#include <memory>

#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/ISpecialElement.h"

namespace velmora {

// The anti-aliasing ramp: a 1 x 2 GL_ALPHA texture holding the two intensities (times 255,
// truncated); linear filtering turns the second texture coordinate of a fringe vertex into its
// coverage.
class AATexture : public ISpecialElement {
 public:
  AATexture(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
            const std::shared_ptr<IOpenGL>& gl, float first = 0.0f, float second = 1.0f);
  ~AATexture() override;

  void Delete() override;
  void Recreate() override;
  bool BindTexture() override;
  Size GetSize() const override;

 private:
  void Create();

  GLuint name_ = 0;
  float first_;
  float second_;
  bool deleted_ = false;
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
