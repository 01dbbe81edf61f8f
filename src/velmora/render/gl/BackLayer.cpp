#include "velmora/render/gl/BackLayer.h"

namespace velmora {

BackLayer::BackLayer(const Size& size, const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                     const std::shared_ptr<IOpenGL>& gl)
    : context_retriever_(retriever), buffer_(size, gl) {}

BackLayer::~BackLayer() {
  if (!deleted_ && context_retriever_ && context_retriever_->ActivateContext() && !deleted_) {
    buffer_.Destroy();
    deleted_ = true;
  }
}

void BackLayer::Delete() {
  Invalidate();
  if (deleted_) return;
  buffer_.Destroy();
  deleted_ = true;
}

void BackLayer::Recreate() {
  Invalidate();
  buffer_.Create();
  deleted_ = false;
}

bool BackLayer::Bind() { return buffer_.Bind(); }

void BackLayer::Resize(const Size& size) {
  Invalidate();
  buffer_.Resize(size);
}

bool BackLayer::IsValid() const { return valid_; }

void BackLayer::Invalidate() { valid_ = false; }

void BackLayer::Validate() { valid_ = true; }

bool BackLayer::IsReady() const { return buffer_.IsReady(); }

bool BackLayer::BindTexture() { return buffer_.BindTexture(); }

}  // namespace velmora
