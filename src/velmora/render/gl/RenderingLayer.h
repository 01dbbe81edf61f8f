#pragma once

#include <memory>

#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/TexturedBuffer.h"

namespace velmora {

// The scratch target of one element at a time; a resize to its own size keeps its GL objects.
class RenderingLayer : public IRenderingLayer {
 public:
  RenderingLayer(const Size& size, const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                 const std::shared_ptr<IOpenGL>& gl);
  ~RenderingLayer() override;

  void Delete() override;
  void Recreate() override;
  bool Bind() override;
  void Resize(const Size& size) override;
  bool IsReady() const override;
  bool BindTexture() override;

 private:
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  bool deleted_ = false;
  TexturedBuffer buffer_;
};

}  // namespace velmora
