#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/ITextTexture.h"

namespace velmora {

// A text's coverage as a GL_ALPHA texture. It keeps the last uploaded canvas (small: one byte a
// pixel of one text), so that Recreate rebuilds the same texture in a new context.
class TextTexture : public ITextTexture {
 public:
  TextTexture(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
              const std::shared_ptr<IOpenGL>& gl);
  ~TextTexture() override;

  void Delete() override;
  void Recreate() override;
  bool BindTexture() override;
  Size GetSize() const override;
  void Upload(const Size& size, const std::uint8_t* coverage) override;

 private:
  void NewTexture();
  void Send();

  GLuint name_ = 0;
  Size size_;
  bool deleted_ = false;
  std::vector<std::uint8_t> coverage_;
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
