#pragma once

#include <memory>

#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/TexturedBuffer.h"

namespace velmora {

// The cached picture of the document. Any change of its GL objects (resize, even to the same
// size, Delete, Recreate) leaves it invalid.
class BackLayer : public IBackLayer {
 public:
  BackLayer(const Size& size, const std::shared_ptr<IOpenGLContextRetriever>& retriever,
            const std::shared_ptr<IOpenGL>& gl);
  ~BackLayer() override;

  void Delete() override;
  void Recreate() override;
  bool Bind() override;
  void Resize(const Size& size) override;
  bool IsValid() const override;
  void Invalidate() override;
  void Validate() override;
  bool IsReady() const override;
  bool BindTexture() override;

 private:
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  bool valid_ = false;
  bool deleted_ = false;
  TexturedBuffer buffer_;
};

}  // namespace velmora
