#include "velmora/model/BackImage.h"

#include "velmora/Log.h"
#include "velmora/model/Geometry.h"
#include "velmora/render/IBackImageRenderer.h"

namespace velmora {

BackImage::BackImage(const Size& image_size, const std::shared_ptr<IBackImageRenderer>& renderer)
    : rect_(0.0f, 0.0f, static_cast<float>(image_size.GetWidth()),
            static_cast<float>(image_size.GetHeight())),
      renderer_(renderer) {}

bool BackImage::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[BackImage] back_image_renderer_ is nullptr or not ready");
    return false;
  }
  return true;
}

bool BackImage::IsBound() const { return true; }

Rect BackImage::GetBounds(const IConversions&) const { return rect_; }

void BackImage::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(rect_, rotation_, conversions);
}

void BackImage::RenderForHit(const IConversions&) {}

bool BackImage::NeedsBackground() const { return false; }

int BackImage::GetShadowKind() const { return 0; }

bool BackImage::GetOpacityOverride(float&) const { return false; }

bool BackImage::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> BackImage::CreateChildIterator() { return {}; }

void BackImage::RotateCounterclockwise(const Matrix4& matrix) {
  rotation_.TurnCounterclockwise();
  rect_ = TransformRect(rect_, matrix);
}

void BackImage::RotateClockwise(const Matrix4& matrix) {
  rotation_.TurnClockwise();
  rect_ = TransformRect(rect_, matrix);
}

}  // namespace velmora
