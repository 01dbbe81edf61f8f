#include "velmora/render/gl/CombinedLayer.h"

#include <glad/gl.h>

#include <string>

#include "velmora/Log.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"

namespace velmora {

CombinedLayer::CombinedLayer(const Size& size,
                             const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                             const std::shared_ptr<IOpenGL>& gl)
    : context_retriever_(retriever), gl_(gl), buffer_(size, gl) {}

CombinedLayer::~CombinedLayer() {
  if (!deleted_ && context_retriever_ && context_retriever_->ActivateContext() && !deleted_) {
    buffer_.Destroy();
    deleted_ = true;
  }
}

void CombinedLayer::Delete() {
  InvalidateHit();
  InvalidateDuplication();
  if (deleted_) return;
  buffer_.Destroy();
  deleted_ = true;
}

void CombinedLayer::Recreate() {
  InvalidateHit();
  InvalidateDuplication();
  buffer_.Create();
  deleted_ = false;
}

bool CombinedLayer::Bind() { return buffer_.Bind(); }

void CombinedLayer::Resize(const Size& size) {
  if (size == buffer_.GetSize()) return;
  InvalidateDuplication();
  InvalidateHit();
  buffer_.Resize(size);
}

bool CombinedLayer::IsReady() const {
  if (!context_retriever_ || !context_retriever_->IsReady()) {
    LogCritical("[CombinedLayer] context_retriever_ is nullptr or not ready");
    return false;
  }
  return buffer_.IsReady();
}

bool CombinedLayer::BindTexture() { return buffer_.BindTexture(); }

Size CombinedLayer::GetSize() const { return buffer_.GetSize(); }

void CombinedLayer::Validate(std::uint32_t first, std::uint16_t second, std::uint8_t third) {
  duplication_valid_ = true;
  hit_valid_ = false;
  stamp_first_ = first;
  stamp_second_ = second;
  stamp_third_ = third;
}

std::uint32_t CombinedLayer::GetStampFirst() const { return stamp_first_; }

std::uint16_t CombinedLayer::GetStampSecond() const { return stamp_second_; }

std::uint8_t CombinedLayer::GetStampThird() const { return stamp_third_; }

void CombinedLayer::Validate() {
  hit_valid_ = true;
  duplication_valid_ = false;
}

bool CombinedLayer::ReadHit(std::uint32_t x, std::uint32_t y, const OpenGLData& data, int& kind,
                            std::uint16_t& id, std::uint8_t& sub_id) {
  // glReadPixels outside the framebuffer gives undefined bytes, which could decode to any
  // element.
  const Size size = buffer_.GetSize();
  if (x >= size.GetWidth() || y >= size.GetHeight()) {
    LogCritical("[CombinedLayer::ReadHit] Point outside the layer: " + std::to_string(x) + ", " +
                std::to_string(y));
    return false;
  }
  // A deleted layer would read whatever framebuffer is bound.
  if (!buffer_.Bind()) return false;
  std::uint8_t pixel[4] = {0, 0, 0, 0};
  gl_->ReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                  pixel);
  ReadHitColor(data.hit_color_codec, pixel, kind, id, sub_id);
  return true;
}

bool CombinedLayer::IsDuplicationValid() const { return duplication_valid_; }

void CombinedLayer::InvalidateDuplication() { duplication_valid_ = false; }

bool CombinedLayer::IsHitValid() const { return hit_valid_; }

void CombinedLayer::InvalidateHit() { hit_valid_ = false; }

}  // namespace velmora
