/*
 * Keeps a picture rectangle in result-image pixels and changes it by corner drags or typed sizes,
 * both about its centre. Markers hand in stage points; DragCorner converts them and works from the
 * rectangle saved by BeginMarkerMove, which therefore has to be called first. Marker and frame
 * positions go the other way, from image to stage, each time through fresh conversions. Drags and
 * typed sizes both end in NotifyChanged, but only drags tell the sizes observers.
 */
#include "velmora/model/ResizePicture.h"

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/render/IResizePictureRenderer.h"

namespace velmora {

namespace {

std::uint32_t ResizePictureWholePixels(float value) {
  // Anything that does not round above zero becomes 0, because casting a negative float to an
  // unsigned type is undefined. So 2.5 gives 3, and 0.4 gives 0.
  const float rounded = std::round(value);
  return rounded > 0.0f ? static_cast<std::uint32_t>(rounded) : 0u;
}

// Orders each axis; an axis shorter than one pixel becomes one pixel about its centre.
Rect NormalizeWithMinimum(const Rect& rect) {
  Rect result = Rect::Normalized(rect.min, rect.max);
  if (result.Width() < 1.0f) {
    // For example, 10 to 10.4 has its centre at 10.2 and becomes 9.7 to 10.7.
    result.min.x = (result.min.x + result.max.x) * 0.5f - 0.5f;
    result.max.x = result.min.x + 1.0f;
  }
  if (result.Height() < 1.0f) {
    result.min.y = (result.min.y + result.max.y) * 0.5f - 0.5f;
    result.max.y = result.min.y + 1.0f;
  }
  return result;
}

// In a wide picture the height governs, in a tall or square one the width.
Rect ApplyProportions(const Rect& rect, float proportion) {
  Rect result = rect;
  if (proportion > 1.0f) {
    // The other side is worked out about the unchanged centre: a 100 by 80 rectangle becomes 160
    // by 80 at proportion 2, and 100 by 200 at proportion 0.5. The governing side is the shorter
    // one of the result, so if it has at least one pixel, the derived side has too.
    const float width = rect.Height() * proportion;
    const float centre = (rect.min.x + rect.max.x) * 0.5f;
    result.min.x = centre - width * 0.5f;
    result.max.x = result.min.x + width;
  } else {
    const float height = rect.Width() / proportion;
    const float centre = (rect.min.y + rect.max.y) * 0.5f;
    result.min.y = centre - height * 0.5f;
    result.max.y = result.min.y + height;
  }
  return NormalizeWithMinimum(result);
}

}  // namespace

ResizePicture::ResizePicture(const Rect& rect,
                             const std::shared_ptr<IResizePictureRenderer>& renderer,
                             const std::shared_ptr<IVisiblePositioning>& visible_positioning)
    : rect_(Rect::Normalized(rect.min, rect.max)),
      renderer_(renderer),
      visible_positioning_(visible_positioning) {}

bool ResizePicture::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[ResizePicture] resize_picture_renderer is nullptr or not ready");
    return false;
  }
  return true;
}

void ResizePicture::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(rect_, conversions);
}

void ResizePicture::RenderForHit(const IConversions&) {}

bool ResizePicture::NeedsBackground() const { return true; }

int ResizePicture::GetShadowKind() const { return 0; }

bool ResizePicture::GetOpacityOverride(float&) const { return false; }

bool ResizePicture::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> ResizePicture::CreateChildIterator() { return {}; }

void ResizePicture::RotateCounterclockwise(const Matrix4&) {
  LogCritical(
      "[ResizePicture] This shape is temporary and doesn't support rotation. Check you state!");
}

void ResizePicture::RotateClockwise(const Matrix4&) {
  LogCritical(
      "[ResizePicture] This shape is temporary and doesn't support rotation. Check you state!");
}

bool ResizePicture::IsSelectable() const { return false; }

bool ResizePicture::RaisesOnSelect() const { return false; }

std::vector<std::shared_ptr<ISceneElement>> ResizePicture::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  auto self = shared_from_this();
  auto frame = CreateImageFrame(visuals_factory, self, &IManipulable::GetFrameRect);
  if (!IsMadeAndReady(frame)) {
    LogCritical("[ResizePicture] Can't create image frame");
    return {};
  }
  auto markers =
      CreateMarkerSet(visuals_factory, self, self, "ResizePicture", CornerMarkerDescriptions());
  if (markers.empty()) return {};
  std::vector<std::shared_ptr<ISceneElement>> decorations{frame};
  decorations.insert(decorations.end(), markers.begin(), markers.end());
  return decorations;
}

// In image coordinates y grows to the north, so the NE marker belongs to rect_.max and the SW
// marker to rect_.min. The flags given to DragCorner and the marker positions below must agree on
// this.
void ResizePicture::MoveNEMarker(const Point& point, const IKeyboardInputBlock&) {
  DragCorner(point, true, true);
}

void ResizePicture::MoveNWMarker(const Point& point, const IKeyboardInputBlock&) {
  DragCorner(point, false, true);
}

void ResizePicture::MoveSEMarker(const Point& point, const IKeyboardInputBlock&) {
  DragCorner(point, true, false);
}

void ResizePicture::MoveSWMarker(const Point& point, const IKeyboardInputBlock&) {
  DragCorner(point, false, false);
}

Point ResizePicture::GetNEMarkerPosition() const { return ToStage(rect_.max); }

Point ResizePicture::GetNWMarkerPosition() const {
  return ToStage(Point(rect_.min.x, rect_.max.y));
}

Point ResizePicture::GetSEMarkerPosition() const {
  return ToStage(Point(rect_.max.x, rect_.min.y));
}

Point ResizePicture::GetSWMarkerPosition() const { return ToStage(rect_.min); }

Rect ResizePicture::GetFrameRect() const {
  // The corners are ordered again after conversion, so the frame stays well formed whichever way
  // the stage axes run.
  return Rect::Normalized(ToStage(rect_.min), ToStage(rect_.max));
}

// DragCorner measures each step from this copy and not from rect_, which moves during the drag;
// CancelMarkerMove goes back to it.
void ResizePicture::BeginMarkerMove() { manipulation_start_rect_ = rect_; }

void ResizePicture::CancelMarkerMove() {
  rect_ = Rect::Normalized(manipulation_start_rect_.min, manipulation_start_rect_.max);
  EndMarkerMove();
}

void ResizePicture::EndMarkerMove() {
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

// The preview offers no geometry record: the getter below returns an empty one and the setter
// ignores what it is given.
bool ResizePicture::HasInternalState() const { return false; }

InternalState ResizePicture::GetInternalState() const { return InternalState{}; }

void ResizePicture::SetInternalState(const InternalState&) {}

void ResizePicture::DragCorner(const Point& point, bool east, bool north) {
  auto conversions = Snapshot();
  // Without conversions the point cannot be placed in the image, so the step is dropped and nobody
  // is notified.
  if (!conversions) return;
  const Point p = conversions->StagePointToImage(point);
  const Rect& s = manipulation_start_rect_;
  Rect next;
  // The dragged side goes to the point and the opposite side moves as far the other way, which
  // holds the centre. From a start of 100 to 300, an east drag to 320 gives 80 to 320, still
  // centred on 200.
  if (east) {
    next.min.x = s.min.x - (p.x - s.max.x);
    next.max.x = p.x;
  } else {
    next.min.x = p.x;
    next.max.x = s.max.x - (p.x - s.min.x);
  }
  if (north) {
    next.min.y = s.min.y - (p.y - s.max.y);
    next.max.y = p.y;
  } else {
    next.min.y = p.y;
    next.max.y = s.max.y - (p.y - s.min.y);
  }
  // Past the centre the axis shrinks to one pixel instead of turning over.
  if (next.min.x > next.max.x) {
    // With the same start of 100 to 300, an east drag to 150 gives 250 to 150 and ends as 199.5 to
    // 200.5. This has to come before NormalizeWithMinimum, whose reordering would make it 150 to
    // 250, so the picture would grow again past the centre.
    next.min.x = (next.min.x + next.max.x) * 0.5f - 0.5f;
    next.max.x = next.min.x + 1.0f;
  }
  if (next.min.y > next.max.y) {
    next.min.y = (next.min.y + next.max.y) * 0.5f - 0.5f;
    next.max.y = next.min.y + 1.0f;
  }
  next = NormalizeWithMinimum(next);
  // Comes after the minimum, so the governing side has at least one pixel. As the height governs a
  // wide picture, a purely horizontal drag leaves its size unchanged.
  if (regular_) next = ApplyProportions(next, proportion_);
  rect_ = next;
  NotifyChanged(true);
}

std::uint32_t ResizePicture::GetWidth() const { return ResizePictureWholePixels(rect_.Width()); }

std::uint32_t ResizePicture::GetHeight() const { return ResizePictureWholePixels(rect_.Height()); }

void ResizePicture::SetWidth(std::uint32_t width) {
  const float w = std::max(1.0f, static_cast<float>(width));
  float h = rect_.Height();
  // The new width sets the height: 300 at proportion 2 gives 150. If the current width is
  // practically zero, the height is left as it is.
  if (regular_ && std::fabs(rect_.Width()) >= 1e-6f) h = w / proportion_;
  ResizeCentred(w, h);
}

void ResizePicture::SetHeight(std::uint32_t height) {
  const float h = std::max(1.0f, static_cast<float>(height));
  float w = rect_.Width();
  if (regular_ && std::fabs(rect_.Height()) >= 1e-6f) w = proportion_ * h;
  ResizeCentred(w, h);
}

void ResizePicture::ResizeCentred(float width, float height) {
  // A side derived from the proportion can fall below one pixel and is raised here: width 2 at
  // proportion 4 gives height 0.5, which becomes 1.
  const float w = std::max(1.0f, width);
  const float h = std::max(1.0f, height);
  Rect next;
  // Centred on the present rectangle, not on the start of a drag: 100 to 300 set to width 100
  // becomes 150 to 250.
  next.min.x = (rect_.min.x + rect_.max.x) * 0.5f - w * 0.5f;
  next.max.x = next.min.x + w;
  next.min.y = (rect_.min.y + rect_.max.y) * 0.5f - h * 0.5f;
  next.max.y = next.min.y + h;
  rect_ = Rect::Normalized(next.min, next.max);
  NotifyChanged(false);
}

bool ResizePicture::GetRegular() const { return regular_; }

void ResizePicture::SetRegular(bool regular) {
  regular_ = regular;
  // A 400 by 200 picture gives 2; a height near zero gives 1 instead of a division by zero. Free
  // resizing does not update the value, so switching the mode on is what captures the current
  // shape.
  proportion_ = std::fabs(rect_.Height()) < 1e-6f ? 1.0f : rect_.Width() / rect_.Height();
}

ScreenPoint ResizePicture::GetMinCornerOnScreen() const {
  auto conversions = Snapshot();
  if (!conversions) return ScreenPoint{};
  // The view conversion takes stage points, so the corner goes from image to stage first. With no
  // conversions a default point is returned.
  return conversions->StagePointToView(conversions->ImagePointToStage(rect_.min));
}

ScreenPoint ResizePicture::GetMaxCornerOnScreen() const {
  auto conversions = Snapshot();
  if (!conversions) return ScreenPoint{};
  return conversions->StagePointToView(conversions->ImagePointToStage(rect_.max));
}

// The corners on screen depend on the view as well as on rect_, so this can be called alone when
// only the view has moved.
void ResizePicture::NotifyVisibleRectChanged() {
  visible_rect_observers_.Notify(
      [](IRedimVisibleRectChangedObserver& observer) { observer.RedimVisibleRectChanged(); });
}

void ResizePicture::NotifyChanged(bool with_sizes) {
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
  if (with_sizes) {
    sizes_observers_.Notify(
        [](IRedimSizesChangedObserver& observer) { observer.RedimSizesChanged(); });
  }
  NotifyVisibleRectChanged();
}

Point ResizePicture::ToStage(const Point& image_point) const {
  auto conversions = Snapshot();
  // With no conversions the image point is returned unconverted, so callers get a position in any
  // case.
  return conversions ? conversions->ImagePointToStage(image_point) : image_point;
}

std::shared_ptr<IConversions> ResizePicture::Snapshot() const {
  return visible_positioning_ ? visible_positioning_->CreateConversions() : nullptr;
}

}  // namespace velmora
