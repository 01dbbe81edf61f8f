#include "velmora/model/Picture.h"

#include <algorithm>

#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/render/IPictureRenderer.h"

namespace velmora {

namespace {
constexpr float kPictureMinimumSide = 10.0f;
// Drawn on the picture's rectangle.
constexpr std::uint16_t kPictureSelectionFrameStyle = 0;

Rect PictureShiftedBy(const Rect& rect, float dx, float dy) {
  return Rect::Normalized(Point{rect.min.x + dx, rect.min.y + dy},
                          Point{rect.max.x + dx, rect.max.y + dy});
}
}  // namespace

Picture::Picture(std::uint16_t id, const Rect& rect,
                 const std::shared_ptr<IPictureRenderer>& renderer)
    : ShapeIdBase(id),
      rect_(Rect::Normalized(rect.min, rect.max)),
      renderer_(renderer),
      minimum_width_(std::min(kPictureMinimumSide, rect_.Width())),
      minimum_height_(std::min(kPictureMinimumSide, rect_.Height())) {}

bool Picture::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[Picture] picture_renderer_ is nullptr or not ready");
    return false;
  }
  return true;
}

int Picture::GetVisualKind() const { return static_cast<int>(VisualKind::kPicture); }

void Picture::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(rect_, rotation_, conversions);
}

void Picture::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), rect_, rotation_, conversions);
  }
}

bool Picture::NeedsBackground() const { return false; }

int Picture::GetShadowKind() const { return 0; }

bool Picture::GetOpacityOverride(float&) const { return false; }

bool Picture::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> Picture::CreateChildIterator() { return {}; }

bool Picture::IsBound() const { return true; }

Rect Picture::GetBounds(const IConversions&) const { return rect_; }

bool Picture::IsMovable() const { return false; }

bool Picture::IsDraggable() const { return true; }

void Picture::BeginMove(const Point& point) {
  move_start_ = point;
  rect_at_move_start_ = rect_;
}

void Picture::Move(const Point& point) {
  rect_ = PictureShiftedBy(rect_at_move_start_, point.x - move_start_.x, point.y - move_start_.y);
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void Picture::EndMove() {
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Picture::CancelMove() {
  rect_ = rect_at_move_start_;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Picture::MoveBy(const Point& offset) {
  rect_ = PictureShiftedBy(rect_, offset.x, offset.y);
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Picture::RotateCounterclockwise(const Matrix4& matrix) {
  rotation_.TurnCounterclockwise();
  rect_ = TransformRect(rect_, matrix);
  NotifyNeedRefreshMarkers();
}

void Picture::RotateClockwise(const Matrix4& matrix) {
  rotation_.TurnClockwise();
  rect_ = TransformRect(rect_, matrix);
  NotifyNeedRefreshMarkers();
}

bool Picture::IsSelectable() const { return true; }

bool Picture::RaisesOnSelect() const { return false; }

std::vector<std::shared_ptr<ISceneElement>> Picture::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  auto self = shared_from_this();
  auto frame = CreateSelectionFrame(visuals_factory, kPictureSelectionFrameStyle, self,
                                    &IManipulable::GetFrameRect);
  if (!IsMadeAndReady(frame)) {
    LogCritical("[Picture] Can't create a selection frame");
    return {};
  }
  auto markers = CreateMarkerSet(visuals_factory, self, self, "Picture", CornerMarkerDescriptions());
  if (markers.empty()) return {};
  markers.insert(markers.begin(), frame);
  return markers;
}

void Picture::MoveNEMarker(const Point& point, const IKeyboardInputBlock&) {
  ResizeFromCorner(point, 1.0f, 1.0f);
}

Point Picture::GetNEMarkerPosition() const { return Point{rect_.max.x, rect_.max.y}; }

void Picture::MoveNWMarker(const Point& point, const IKeyboardInputBlock&) {
  ResizeFromCorner(point, -1.0f, 1.0f);
}

Point Picture::GetNWMarkerPosition() const { return Point{rect_.min.x, rect_.max.y}; }

void Picture::MoveSEMarker(const Point& point, const IKeyboardInputBlock&) {
  ResizeFromCorner(point, 1.0f, -1.0f);
}

Point Picture::GetSEMarkerPosition() const { return Point{rect_.max.x, rect_.min.y}; }

void Picture::MoveSWMarker(const Point& point, const IKeyboardInputBlock&) {
  ResizeFromCorner(point, -1.0f, -1.0f);
}

Point Picture::GetSWMarkerPosition() const { return Point{rect_.min.x, rect_.min.y}; }

Rect Picture::GetFrameRect() const { return rect_; }

void Picture::BeginMarkerMove() { rect_at_marker_start_ = rect_; }

void Picture::CancelMarkerMove() {
  rect_ = rect_at_marker_start_;
  NotifySettled();
}

void Picture::EndMarkerMove() { NotifySettled(); }

bool Picture::HasInternalState() const { return true; }

InternalState Picture::GetInternalState() const {
  InternalState state;
  state.rect = rect_;
  return state;
}

void Picture::SetInternalState(const InternalState& state) {
  rect_ = state.rect;
  NotifySettled();
}

void Picture::ResizeFromCorner(const Point& point, float x_side, float y_side) {
  const Rect& start = rect_at_marker_start_;
  const float width = start.Width();
  const float height = start.Height();
  // A picture without extent has no ratio to keep.
  if (!(width > 0.0f) && !(height > 0.0f)) return;
  const Point fixed{x_side > 0 ? start.min.x : start.max.x, y_side > 0 ? start.min.y : start.max.y};
  float new_width = 0.0f;
  float new_height = 0.0f;
  if (width > height) {
    new_width = std::max((point.x - fixed.x) * x_side, minimum_width_);
    new_height = new_width * height / width;
  } else {
    new_height = std::max((point.y - fixed.y) * y_side, minimum_height_);
    new_width = new_height * width / height;
  }
  rect_ =
      Rect::Normalized(fixed, Point{fixed.x + x_side * new_width, fixed.y + y_side * new_height});
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

void Picture::NotifySettled() {
  NotifyNeedRefreshMarkers();
  NotifyChangedPermanently();
}

}  // namespace velmora
