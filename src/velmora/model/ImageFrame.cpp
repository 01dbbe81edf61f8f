/*
 * Outlines a rectangle owned by another element, working from its own copy. The copy is read
 * through the getter at construction and again on each refresh notice, and Render hands it to the
 * renderer without asking the target. Between notices a rotation turns the copy itself.
 */
#include "velmora/model/ImageFrame.h"

#include "velmora/Log.h"
#include "velmora/model/Geometry.h"
#include "velmora/render/IImageFrameRenderer.h"

namespace velmora {

ImageFrame::ImageFrame(const std::shared_ptr<IImageFrameRenderer>& renderer,
                       const std::shared_ptr<IManipulable>& target, RectGetter getter)
    : renderer_(renderer), target_(target), getter_(getter) {
  if (target && getter_ != nullptr) rect_ = ((*target).*getter_)();
}

bool ImageFrame::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[ImageFrame] image_frame_renderer_ is nullptr or not ready");
    return false;
  }
  return true;
}

void ImageFrame::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(rect_, conversions);
}

void ImageFrame::RenderForHit(const IConversions&) {}

bool ImageFrame::NeedsBackground() const { return false; }

int ImageFrame::GetShadowKind() const { return 0; }

bool ImageFrame::GetOpacityOverride(float&) const { return false; }

bool ImageFrame::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> ImageFrame::CreateChildIterator() { return {}; }

// Both rotation methods apply the matrix unchanged, so the direction has to be in the matrix
// already.
void ImageFrame::RotateCounterclockwise(const Matrix4& matrix) {
  rect_ = TransformRect(rect_, matrix);
}

void ImageFrame::RotateClockwise(const Matrix4& matrix) { rect_ = TransformRect(rect_, matrix); }

void ImageFrame::HandleNeedRefreshMarkers() {
  // The target is held weakly; once it has gone, the last rectangle stays and is still drawn.
  auto target = target_.lock();
  if (!target || getter_ == nullptr) return;
  rect_ = ((*target).*getter_)();
}

}  // namespace velmora
