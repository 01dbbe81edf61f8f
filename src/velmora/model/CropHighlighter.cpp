/*
 * Holds a crop rectangle in stage units and reshapes it by body moves, marker drags, requested
 * pixel sizes and an optional square rule. A body move starts from the rectangle saved by
 * BeginMove and a marker drag from the one saved by BeginMarkerMove, so those calls must come
 * before the first step. Edge markers end in DragEdge and corner markers in DragCorner, which
 * measure from an anchor, replace rect_ and notify. Pixel sizes are converted through a snapshot
 * of the view, which a marker drag keeps until it ends or is cancelled.
 */
#include "velmora/model/CropHighlighter.h"

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/render/ICropHighlighterRenderer.h"

namespace velmora {

namespace {

// The smallest crop is one pixel of the result image each way.
constexpr float kMinimumWidth = 1.0f;
constexpr float kMinimumHeight = 1.0f;
constexpr std::uint16_t kCropSelectionFrameStyle = 0;

// Zero and negative values answer 0, which keeps a negative float away from the unsigned cast,
// where the result would be undefined. 2.5 becomes 3 and 0.4 becomes 0.
std::uint32_t CropHighlighterWholePixels(float value) {
  const float rounded = std::round(value);
  return rounded > 0.0f ? static_cast<std::uint32_t>(rounded) : 0u;
}

}  // namespace

// The corners may be given in either order; the marker positions rely on min and max being sorted.
CropHighlighter::CropHighlighter(std::uint16_t id, const Rect& rect,
                                 const std::shared_ptr<ICropHighlighterRenderer>& renderer,
                                 const std::shared_ptr<IVisiblePositioning>& visible_positioning)
    : SupplementaryElement(id),
      rect_(Rect::Normalized(rect.min, rect.max)),
      renderer_(renderer),
      visible_positioning_(visible_positioning) {}

// The renderer has to exist and be ready itself, while the positioning only has to exist.
bool CropHighlighter::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[CropHighlighter] crop_highlighter_renderer_ is nullptr or not ready");
    return false;
  }
  if (!visible_positioning_) {
    LogCritical("[CropHighlighter] visible_positioning_ is nullptr or not ready");
    return false;
  }
  return true;
}

bool CropHighlighter::IsMovable() const { return true; }

bool CropHighlighter::IsDraggable() const { return true; }

void CropHighlighter::BeginMove(const Point& point) {
  move_start_rect_ = rect_;
  move_start_point_ = point;
}

void CropHighlighter::Move(const Point& point) {
  // Applies the whole offset since BeginMove to the saved rectangle, so float errors don't pile up
  // from step to step. A start at (10, 10) with the pointer now at (13, 9) shifts by (3, -1).
  rect_ = ShiftRect(move_start_rect_,
                    Point(point.x - move_start_point_.x, point.y - move_start_point_.y));
  // A shift leaves the size alone, so the size observers are not told.
  NotifyChanged(false);
}

// rect_ already holds the result of the last Move, so only the notification is left to do.
void CropHighlighter::EndMove() { NotifyChanged(false); }

void CropHighlighter::CancelMove() {
  rect_ = move_start_rect_;
  NotifyChanged(false);
}

// The call is logged as a mistake but still carried out, from the current rectangle and not from a
// saved one.
void CropHighlighter::MoveBy(const Point& offset) {
  LogCritical(
      "[CropHighlighter] Invalid call to ApplyMove. Have you included a temprorary object into a "
      "command?");
  rect_ = ShiftRect(rect_, offset);
  NotifyChanged(false);
}

void CropHighlighter::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(rect_, conversions);
}

void CropHighlighter::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), static_cast<std::uint8_t>(GetSubId()), rect_,
                         conversions);
  }
}

bool CropHighlighter::NeedsBackground() const { return false; }

int CropHighlighter::GetShadowKind() const { return 0; }

bool CropHighlighter::GetOpacityOverride(float&) const { return false; }

bool CropHighlighter::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> CropHighlighter::CreateChildIterator() { return {}; }

// Both rotations only log and leave rect_ as it was.
void CropHighlighter::RotateCounterclockwise(const Matrix4&) {
  LogCritical(
      "[CropHighlighter] This shape is temporary and doesn't support rotation. Check you state!");
}

void CropHighlighter::RotateClockwise(const Matrix4&) {
  LogCritical(
      "[CropHighlighter] This shape is temporary and doesn't support rotation. Check you state!");
}

bool CropHighlighter::IsSelectable() const { return false; }

bool CropHighlighter::RaisesOnSelect() const { return false; }

std::vector<std::shared_ptr<ISceneElement>> CropHighlighter::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  // Needs the object to be owned by a shared_ptr already, so markers can't be made from the
  // constructor.
  auto self = shared_from_this();
  auto frame = CreateSelectionFrame(visuals_factory, kCropSelectionFrameStyle, self,
                                    &IManipulable::GetFrameRect);
  if (!IsMadeAndReady(frame)) {
    LogCritical("[CropHighlighter] Can't create a selection frame");
    return {};
  }
  auto descriptions = CornerMarkerDescriptions();
  descriptions.push_back(
      {marker_kind::kN, &IManipulable::MoveNMarker, &IManipulable::GetNMarkerPosition, "N"});
  descriptions.push_back(
      {marker_kind::kE, &IManipulable::MoveEMarker, &IManipulable::GetEMarkerPosition, "E"});
  descriptions.push_back(
      {marker_kind::kW, &IManipulable::MoveWMarker, &IManipulable::GetWMarkerPosition, "W"});
  descriptions.push_back(
      {marker_kind::kS, &IManipulable::MoveSMarker, &IManipulable::GetSMarkerPosition, "S"});
  auto markers = CreateMarkerSet(visuals_factory, self, self, "CropHighlighter", descriptions);
  // All or nothing: if the markers fail, the frame is given up too.
  if (markers.empty()) return {};
  std::vector<std::shared_ptr<ISceneElement>> decorations{frame};
  decorations.insert(decorations.end(), markers.begin(), markers.end());
  return decorations;
}

void CropHighlighter::MoveNMarker(const Point& point, const IKeyboardInputBlock&) {
  const Rect& s = manipulation_start_rect_;
  // The minimum corner is the anchor and the moved corner keeps its start x, so only the top edge
  // follows the pointer. From (0, 0)-(40, 30) with the pointer at y 24.6, the moved corner is (40,
  // 25).
  DragEdge(s.min, Point(s.max.x, std::round(point.y)), true);
}

void CropHighlighter::MoveSMarker(const Point& point, const IKeyboardInputBlock&) {
  const Rect& s = manipulation_start_rect_;
  // The maximum corner is the anchor here, so the top edge stays while the bottom one follows.
  DragEdge(s.max, Point(s.min.x, std::round(point.y)), true);
}

void CropHighlighter::MoveWMarker(const Point& point, const IKeyboardInputBlock&) {
  const Rect& s = manipulation_start_rect_;
  // Only x comes from the pointer. The false makes the width lead when the square rule is on, as
  // the width is what this marker changes.
  DragEdge(s.max, Point(std::round(point.x), s.min.y), false);
}

void CropHighlighter::MoveEMarker(const Point& point, const IKeyboardInputBlock&) {
  const Rect& s = manipulation_start_rect_;
  DragEdge(s.min, Point(std::round(point.x), s.max.y), false);
}

void CropHighlighter::MoveNEMarker(const Point& point, const IKeyboardInputBlock&) {
  // The anchor is the corner diagonally opposite at the drag's start, so the result depends on the
  // pointer alone and not on earlier steps.
  DragCorner(manipulation_start_rect_.min, point);
}

void CropHighlighter::MoveNWMarker(const Point& point, const IKeyboardInputBlock&) {
  const Rect& s = manipulation_start_rect_;
  // Dragging NW holds SE, which is max.x with min.y.
  DragCorner(Point(s.max.x, s.min.y), point);
}

void CropHighlighter::MoveSEMarker(const Point& point, const IKeyboardInputBlock&) {
  const Rect& s = manipulation_start_rect_;
  DragCorner(Point(s.min.x, s.max.y), point);
}

void CropHighlighter::MoveSWMarker(const Point& point, const IKeyboardInputBlock&) {
  DragCorner(manipulation_start_rect_.max, point);
}

// Computed from rect_ on each call, so a marker refresh after a change finds the new middle of the
// edge.
Point CropHighlighter::GetNMarkerPosition() const {
  return Point((rect_.min.x + rect_.max.x) * 0.5f, rect_.max.y);
}

Point CropHighlighter::GetSMarkerPosition() const {
  return Point((rect_.min.x + rect_.max.x) * 0.5f, rect_.min.y);
}

Point CropHighlighter::GetWMarkerPosition() const {
  return Point(rect_.min.x, (rect_.min.y + rect_.max.y) * 0.5f);
}

Point CropHighlighter::GetEMarkerPosition() const {
  return Point(rect_.max.x, (rect_.min.y + rect_.max.y) * 0.5f);
}

Point CropHighlighter::GetNEMarkerPosition() const { return rect_.max; }

Point CropHighlighter::GetNWMarkerPosition() const { return Point(rect_.min.x, rect_.max.y); }

Point CropHighlighter::GetSEMarkerPosition() const { return Point(rect_.max.x, rect_.min.y); }

Point CropHighlighter::GetSWMarkerPosition() const { return rect_.min; }

Rect CropHighlighter::GetFrameRect() const { return rect_; }

void CropHighlighter::BeginMarkerMove() {
  manipulation_start_rect_ = rect_;
  // Taken once, so the minimum size stays the same during the drag even if the view's scale
  // changes.
  conversions_ = Snapshot();
}

void CropHighlighter::CancelMarkerMove() {
  rect_ = Rect::Normalized(manipulation_start_rect_.min, manipulation_start_rect_.max);
  // Released so that a later drag can't work with an outdated view.
  conversions_.reset();
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

void CropHighlighter::EndMarkerMove() {
  conversions_.reset();
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

// With no state to offer, GetInternalState gives a default one and SetInternalState ignores its
// argument.
bool CropHighlighter::HasInternalState() const { return false; }

InternalState CropHighlighter::GetInternalState() const { return InternalState{}; }

void CropHighlighter::SetInternalState(const InternalState&) {}

void CropHighlighter::DragEdge(const Point& anchor, const Point& moved, bool square_to_height) {
  // A marker moved without BeginMarkerMove still keeps the minimum of the current view.
  auto conversions = conversions_ ? conversions_ : Snapshot();
  // One image pixel in stage units: at scale_x 2 the minimum width is 0.5. Without a snapshot it
  // falls back to one stage unit.
  const float minimum_width = conversions ? conversions->ImageWidthToStage(kMinimumWidth) : 1.0f;
  const float minimum_height = conversions ? conversions->ImageHeightToStage(kMinimumHeight) : 1.0f;
  // A copy, because squaring may adjust both corners and the anchor is a const reference.
  Point first = anchor;
  Point second = EnforceMinimumSize(anchor, moved, minimum_width, minimum_height);
  if (regular_) {
    // N and S change the height, so the square takes its size from the height; W and E do the same
    // with the width.
    if (square_to_height) {
      SquareToHeight(first, second);
    } else {
      SquareToWidth(first, second);
    }
  }
  rect_ = Rect::Normalized(first, second);
  NotifyChanged(true);
}

void CropHighlighter::DragCorner(const Point& anchor, const Point& point) {
  auto conversions = conversions_ ? conversions_ : Snapshot();
  const float minimum_width = conversions ? conversions->ImageWidthToStage(kMinimumWidth) : 1.0f;
  const float minimum_height = conversions ? conversions->ImageHeightToStage(kMinimumHeight) : 1.0f;
  Point moved(std::round(point.x), std::round(point.y));
  // Whole-unit rounding applies to free drags only; the square rule starts from the exact pointer
  // position.
  if (regular_) moved = ConstrainToSquare(anchor, point);
  // Comes after the square rule, so the minimum is applied to the final corner in both modes.
  moved = EnforceMinimumSize(anchor, moved, minimum_width, minimum_height);
  rect_ = Rect::Normalized(anchor, moved);
  NotifyChanged(true);
}

// rect_ is in stage units and the answer in image pixels: a width of 40 at scale_x 1.5 gives 60.
// Without a snapshot the answer is 0.
std::uint32_t CropHighlighter::GetWidth() const {
  auto conversions = Snapshot();
  if (!conversions) return 0;
  return CropHighlighterWholePixels(conversions->StageWidthToImage(rect_.Width()));
}

std::uint32_t CropHighlighter::GetHeight() const {
  auto conversions = Snapshot();
  if (!conversions) return 0;
  return CropHighlighterWholePixels(conversions->StageHeightToImage(rect_.Height()));
}

void CropHighlighter::SetWidth(std::uint32_t width) {
  auto conversions = Snapshot();
  if (!conversions) return;
  // A request for 0 is raised to one pixel, so the rectangle can't collapse.
  const float pixels = std::max(1.0f, static_cast<float>(width));
  const float w = conversions->ImageWidthToStage(pixels);
  const float h = conversions->ImageHeightToStage(pixels);
  Rect next = rect_;
  // Resizes about the centre. The left edge is rounded and the right one follows at distance w, so
  // the width stays exact while the centre may shift by up to half a unit. From x 10 to 30 with w
  // 15: 20 - 7.5 = 12.5 rounds to 13, and the right edge is 28.
  next.min.x = std::round((rect_.min.x + rect_.max.x) * 0.5f - w * 0.5f);
  next.max.x = next.min.x + w;
  // The square rule uses the same pixel count for the height, converted with the y scale and
  // centred in the same way.
  if (regular_) {
    next.min.y = std::round((rect_.min.y + rect_.max.y) * 0.5f - h * 0.5f);
    next.max.y = next.min.y + std::round(h);
  }
  rect_ = Rect::Normalized(next.min, next.max);
  NotifyChanged(false);
}

void CropHighlighter::SetHeight(std::uint32_t height) {
  auto conversions = Snapshot();
  if (!conversions) return;
  const float pixels = std::max(1.0f, static_cast<float>(height));
  const float h = conversions->ImageHeightToStage(pixels);
  const float w = conversions->ImageWidthToStage(pixels);
  Rect next = rect_;
  // Works as in SetWidth, with the bottom edge rounded: y 0 to 20 with h 10 gives 10 - 5 = 5 and a
  // top edge of 15.
  next.min.y = std::round((rect_.min.y + rect_.max.y) * 0.5f - h * 0.5f);
  next.max.y = next.min.y + h;
  if (regular_) {
    next.min.x = std::round((rect_.min.x + rect_.max.x) * 0.5f - w * 0.5f);
    next.max.x = next.min.x + std::round(w);
  }
  rect_ = Rect::Normalized(next.min, next.max);
  NotifyChanged(false);
}

bool CropHighlighter::GetRegular() const { return regular_; }

void CropHighlighter::SetRegular(bool regular) {
  regular_ = regular;
  // Switching the rule off, or on when the sides are already within 1e-6, leaves the rectangle
  // alone and notifies nobody.
  if (!regular || std::fabs(rect_.Height() - rect_.Width()) < 1e-6f) return;
  Point first = rect_.min;
  Point second = rect_.max;
  // The shorter side leads: a rectangle 40 wide and 30 high is squared to its height.
  if (rect_.Height() < rect_.Width()) {
    SquareToHeight(first, second);
  } else {
    SquareToWidth(first, second);
  }
  // Squaring can leave fractions, so both corners are brought back to whole stage units.
  rect_ = Rect::Normalized(Point(std::round(first.x), std::round(first.y)),
                           Point(std::round(second.x), std::round(second.y)));
  NotifyChanged(true);
}

// Without a snapshot this gives a default ScreenPoint, which a caller can't tell from a real
// position with the same values.
ScreenPoint CropHighlighter::GetMinCornerOnScreen() const {
  auto conversions = Snapshot();
  return conversions ? conversions->StagePointToView(rect_.min) : ScreenPoint{};
}

ScreenPoint CropHighlighter::GetMaxCornerOnScreen() const {
  auto conversions = Snapshot();
  return conversions ? conversions->StagePointToView(rect_.max) : ScreenPoint{};
}

void CropHighlighter::NotifyVisibleRectChanged() {
  visible_rect_observers_.Notify(
      [](IRedimVisibleRectChangedObserver& observer) { observer.RedimVisibleRectChanged(); });
}

// with_sizes is true from the marker drags and SetRegular. SetWidth and SetHeight pass false, so a
// size observer that responds by setting a size is not called again for it.
void CropHighlighter::NotifyChanged(bool with_sizes) {
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
  if (with_sizes) {
    sizes_observers_.Notify(
        [](IRedimSizesChangedObserver& observer) { observer.RedimSizesChanged(); });
  }
  NotifyVisibleRectChanged();
}

// Makes a new snapshot on each call, so outside a marker drag the current view counts. The result
// can be null, and callers must check it.
std::shared_ptr<IConversions> CropHighlighter::Snapshot() const {
  return visible_positioning_ ? visible_positioning_->CreateConversions() : nullptr;
}

}  // namespace velmora
