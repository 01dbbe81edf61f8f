/*
 * Holds a picture as a rectangle and an orientation and draws both through its renderer. A corner
 * marker's drag ends in MoveCorner, which works out the new size from the rectangle at the start
 * of the drag and the corner that stays, so rounding does not build up from move to move. It then
 * has the markers reread their points and asks for a redraw.
 */
#include "velmora/model/Picture.h"

#include <algorithm>

#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/render/IPictureRenderer.h"

namespace velmora {

namespace {
constexpr float kPictureMinimumSide = 10.0f;
// Drawn on the picture's rectangle.
constexpr std::uint16_t kPictureSelectionFrameStyle = 0;
}  // namespace

Picture::Picture(std::uint16_t id, const Rect& rect,
                 const std::shared_ptr<IPictureRenderer>& renderer)
    : Base(id), renderer_(renderer) {
  SetRect(Rect::Normalized(rect.min, rect.max));
  // Needs the normalized rectangle, whose sides are not negative. A picture of 200 by 6 gets
  // minimums of 10 and 6, so a first resize does not force it taller.
  minimum_width_ = std::min(kPictureMinimumSide, GetRect().Width());
  minimum_height_ = std::min(kPictureMinimumSide, GetRect().Height());
}

bool Picture::IsReady() const {
  return IsRendererReady(renderer_.get(), "[Picture] picture_renderer_ is nullptr or not ready");
}

int Picture::GetVisualKind() const { return static_cast<int>(VisualKind::kPicture); }

void Picture::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(GetRect(), rotation_, conversions);
}

void Picture::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), GetRect(), rotation_, conversions);
  }
}

Rect Picture::GetBounds(const IConversions&) const { return GetRect(); }

bool Picture::IsMovable() const { return false; }

void Picture::RotateCounterclockwise(const Matrix4& matrix) {
  rotation_.TurnCounterclockwise();
  Base::RotateCounterclockwise(matrix);
}

void Picture::RotateClockwise(const Matrix4& matrix) {
  rotation_.TurnClockwise();
  Base::RotateClockwise(matrix);
}

std::vector<std::shared_ptr<ISceneElement>> Picture::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  auto self = shared_from_this();
  auto frame = CreateSelectionFrame(visuals_factory, kPictureSelectionFrameStyle, self,
                                    &IManipulable::GetFrameRect);
  if (!IsMadeAndReady(frame)) {
    LogCritical("[Picture] Can't create a selection frame");
    return {};
  }
  auto markers =
      CreateMarkerSet(visuals_factory, self, self, "Picture", CornerMarkerDescriptions());
  // An empty set means that a marker could not be made, so the frame is given up too.
  if (markers.empty()) return {};
  // The frame goes ahead of the four corner markers in the list.
  markers.insert(markers.begin(), frame);
  return markers;
}

Rect Picture::GetFrameRect() const { return GetRect(); }

void Picture::MoveCorner(const Point& point, float x_side, float y_side,
                         const IKeyboardInputBlock&) {
  const Rect& start = GetStateAtMarkerStart().rect;
  const float width = start.Width();
  const float height = start.Height();
  // A picture without extent has no ratio to keep.
  if (!(width > 0.0f) && !(height > 0.0f)) return;
  const Point fixed = GetFixedCorner(x_side, y_side);
  float new_width = 0.0f;
  float new_height = 0.0f;
  // The longer side leads and is also the divisor, which the check above keeps from being zero.
  // From 200 by 100, a new width of 300 gives a height of 150, and the pointer's y is ignored.
  if (width > height) {
    // A pointer beyond the fixed corner makes the product negative; the minimum then applies, so
    // the picture does not flip over.
    new_width = std::max((point.x - fixed.x) * x_side, minimum_width_);
    new_height = new_width * height / width;
  } else {
    new_height = std::max((point.y - fixed.y) * y_side, minimum_height_);
    new_width = new_height * width / height;
  }
  SetRect(
      Rect::Normalized(fixed, Point{fixed.x + x_side * new_width, fixed.y + y_side * new_height}));
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

}  // namespace velmora
