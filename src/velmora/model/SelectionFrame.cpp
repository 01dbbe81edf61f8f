/*
 * Caches the rectangle a border is drawn around and a dash step, and hands both to the renderer on
 * each Render. The rectangle is read from the target at construction and at every marker refresh,
 * and rotations transform the cached copy in between. Drawing changes none of this state.
 */
#include "velmora/model/SelectionFrame.h"

#include <algorithm>
#include <cmath>

#include "velmora/ITimer.h"
#include "velmora/Log.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/ISelectionFrameRenderer.h"

namespace velmora {

SelectionFrame::SelectionFrame(std::int16_t margin,
                               const std::shared_ptr<ISelectionFrameRenderer>& renderer,
                               const std::shared_ptr<IManipulable>& target, RectGetter getter,
                               const std::shared_ptr<ITimer>& timer)
    : margin_(margin), renderer_(renderer), timer_(timer), target_(target), getter_(getter) {
  // Without a target or a getter, rect_ keeps its default value.
  if (target && getter_ != nullptr) rect_ = ((*target).*getter_)();
}

bool SelectionFrame::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[SelectionFrame] selection_frame_renderer is nullptr or not ready");
    return false;
  }
  return true;
}

Rect SelectionFrame::GetPaintRect(const IConversions& conversions, float& margin_pixels) const {
  const float scale = std::max(1.0f, conversions.GetBackingScaleFactor());
  // Example: margin 3 at scale factor 2 gives (2 * 3 + 8) * 2 = 28. A scale factor below 1 counts
  // as 1, and a negative margin widens the area like a positive one.
  margin_pixels = (2.0f * std::abs(static_cast<float>(margin_)) + 8.0f) * scale;
  return rect_;
}

void SelectionFrame::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(rect_, margin_, step_, conversions);
}

void SelectionFrame::RenderForHit(const IConversions&) {}

bool SelectionFrame::NeedsBackground() const { return false; }

int SelectionFrame::GetShadowKind() const { return 0; }

bool SelectionFrame::GetOpacityOverride(float&) const { return false; }

bool SelectionFrame::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> SelectionFrame::CreateChildIterator() { return {}; }

void SelectionFrame::RotateCounterclockwise(const Matrix4& matrix) {
  rect_ = TransformRect(rect_, matrix);
}

void SelectionFrame::RotateClockwise(const Matrix4& matrix) {
  rect_ = TransformRect(rect_, matrix);
}

void SelectionFrame::HandleNeedRefreshMarkers() {
  // The target is held weakly, so the frame does not keep it alive; once it is gone, the last
  // rectangle stays.
  auto target = target_.lock();
  if (!target || getter_ == nullptr) return;
  rect_ = ((*target).*getter_)();
}

// The step is unsigned, so after its largest value it wraps to 0 without undefined behaviour.
void SelectionFrame::HandleSelectionFrameStepChanged() { ++step_; }

}  // namespace velmora
