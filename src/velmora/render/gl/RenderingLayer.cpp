/*
 * Offers a TexturedBuffer as a render target that is drawn into after Bind and read as a texture
 * after BindTexture. deleted_ keeps Delete and the destructor from destroying the buffer's GL
 * objects twice.
 */
#include "velmora/render/gl/RenderingLayer.h"

#include "velmora/Log.h"

namespace velmora {

RenderingLayer::RenderingLayer(const Size& size,
                               const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                               const std::shared_ptr<IOpenGL>& gl)
    : context_retriever_(retriever), buffer_(size, gl) {}

RenderingLayer::~RenderingLayer() {
  // Without a context that can be activated the GL objects are left alone; deleted_ is read again
  // in case Delete ran during the activation.
  if (!deleted_ && context_retriever_ && context_retriever_->ActivateContext() && !deleted_) {
    buffer_.Destroy();
    deleted_ = true;
  }
}

void RenderingLayer::Delete() {
  if (deleted_) return;
  buffer_.Destroy();
  deleted_ = true;
}

void RenderingLayer::Recreate() {
  buffer_.Create();
  deleted_ = false;
}

bool RenderingLayer::Bind() { return buffer_.Bind(); }

void RenderingLayer::Resize(const Size& size) {
  if (size == buffer_.GetSize()) return;
  buffer_.Resize(size);
}

bool RenderingLayer::IsReady() const {
  // Tested before the buffer, so a missing context makes the layer not ready whatever the buffer
  // says.
  if (!context_retriever_ || !context_retriever_->IsReady()) {
    LogCritical("[RenderingLayer] context_retriever_ is nullptr or not ready");
    return false;
  }
  return buffer_.IsReady();
}

bool RenderingLayer::BindTexture() { return buffer_.BindTexture(); }

}  // namespace velmora
