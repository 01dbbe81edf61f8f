#include "velmora/model/Rectangle.h"

#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/render/IRectangleRenderer.h"

namespace velmora {

namespace {
Rect RectangleShiftedBy(const Rect& rect, float dx, float dy) {
  return Rect::Normalized(Point{rect.min.x + dx, rect.min.y + dy},
                          Point{rect.max.x + dx, rect.max.y + dy});
}
}  // namespace

Rectangle::Rectangle(std::uint16_t id, const ShapeProperties& properties,
                     const std::shared_ptr<IRectangleRenderer>& renderer)
    : Shape(id, properties), renderer_(renderer) {}

bool Rectangle::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[Rectangle] rectangle_renderer_ is nullptr or not ready");
    return false;
  }
  return true;
}

int Rectangle::GetVisualKind() const { return static_cast<int>(VisualKind::kRectangle); }

void Rectangle::Render(const IConversions& conversions) {
  if (renderer_) {
    renderer_->Render(rect_, style_, GetProperties(), conversions);
  }
}

void Rectangle::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), rect_, style_,
                         GetProperties(), conversions);
  }
}

bool Rectangle::NeedsBackground() const { return false; }

int Rectangle::GetShadowKind() const {
  return GetShadow() && style_ != RectangleStyle::DimOutside ? 1 : 0;
}

bool Rectangle::GetOpacityOverride(float&) const { return false; }

bool Rectangle::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> Rectangle::CreateChildIterator() { return {}; }

bool Rectangle::IsBound() const { return true; }

Rect Rectangle::GetBounds(const IConversions&) const {
  const float half = GetLineWidth() * 0.5f;
  Rect box = Rect::Normalized(Point{rect_.min.x - half, rect_.min.y - half},
                              Point{rect_.max.x + half, rect_.max.y + half});
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return AddPaintMargins(box);
}

void Rectangle::Begin(const Point& point, const IKeyboardInputBlock&) {
  anchor_ = point;
  current_ = point;
  rect_ = Rect(point, point);
}

void Rectangle::Drag(const Point& point, const IKeyboardInputBlock& keyboard) {
  current_ = point;
  Recompute(keyboard);
  NotifyChangedForRender();
}

void Rectangle::End(const Point& point, const IKeyboardInputBlock& keyboard) {
  current_ = point;
  Recompute(keyboard);
  NotifyChangedForRender();
  NotifyChangedPermanently();
}

void Rectangle::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  Recompute(keyboard);
  NotifyChangedForRender();
}

bool Rectangle::IsDegenerate(const IConversions&) const { return false; }

bool Rectangle::IsMovable() const { return true; }

bool Rectangle::IsDraggable() const { return true; }

void Rectangle::BeginMove(const Point& point) {
  move_start_ = point;
  rect_at_move_start_ = rect_;
}

void Rectangle::Move(const Point& point) {
  rect_ = RectangleShiftedBy(rect_at_move_start_, point.x - move_start_.x, point.y - move_start_.y);
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void Rectangle::EndMove() {
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Rectangle::CancelMove() {
  rect_ = rect_at_move_start_;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Rectangle::MoveBy(const Point& offset) {
  rect_ = RectangleShiftedBy(rect_, offset.x, offset.y);
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Rectangle::RotateCounterclockwise(const Matrix4& matrix) {
  rect_ = TransformRect(rect_, matrix);
  NotifyNeedRefreshMarkers();
}

void Rectangle::RotateClockwise(const Matrix4& matrix) {
  rect_ = TransformRect(rect_, matrix);
  NotifyNeedRefreshMarkers();
}

bool Rectangle::IsSelectable() const { return true; }

bool Rectangle::RaisesOnSelect() const { return true; }

std::vector<std::shared_ptr<ISceneElement>> Rectangle::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  auto self = shared_from_this();
  return CreateMarkerSet(visuals_factory, self, self, "Rectangle", CornerMarkerDescriptions());
}

void Rectangle::MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(Point{rect_at_marker_start_.min.x, rect_at_marker_start_.min.y}, point, keyboard);
}

Point Rectangle::GetNEMarkerPosition() const { return Point{rect_.max.x, rect_.max.y}; }

void Rectangle::MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(Point{rect_at_marker_start_.max.x, rect_at_marker_start_.min.y}, point, keyboard);
}

Point Rectangle::GetNWMarkerPosition() const { return Point{rect_.min.x, rect_.max.y}; }

void Rectangle::MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(Point{rect_at_marker_start_.min.x, rect_at_marker_start_.max.y}, point, keyboard);
}

Point Rectangle::GetSEMarkerPosition() const { return Point{rect_.max.x, rect_.min.y}; }

void Rectangle::MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) {
  MoveCorner(Point{rect_at_marker_start_.max.x, rect_at_marker_start_.max.y}, point, keyboard);
}

Point Rectangle::GetSWMarkerPosition() const { return Point{rect_.min.x, rect_.min.y}; }

void Rectangle::BeginMarkerMove() { rect_at_marker_start_ = rect_; }

void Rectangle::CancelMarkerMove() {
  rect_ = Rect::Normalized(rect_at_marker_start_.min, rect_at_marker_start_.max);
  NotifySettled();
}

void Rectangle::EndMarkerMove() { NotifySettled(); }

bool Rectangle::HasInternalState() const { return true; }

InternalState Rectangle::GetInternalState() const {
  InternalState state;
  state.rect = rect_;
  return state;
}

void Rectangle::SetInternalState(const InternalState& state) {
  rect_ = state.rect;
  NotifySettled();
}

void Rectangle::Recompute(const IKeyboardInputBlock& keyboard) {
  const RectangleModifiers& bindings = keyboard.GetBindings().rectangle;
  const std::uint32_t held = keyboard.GetModifiers();
  if (bindings.third.Matches(held)) {
    style_ = RectangleStyle::Filled;
  } else if (bindings.second.Matches(held)) {
    style_ = RectangleStyle::DimOutside;
  } else {
    style_ = RectangleStyle::Frame;
  }
  const Point corner =
      bindings.first.Matches(held) ? ConstrainToSquare(anchor_, current_) : current_;
  rect_ = Rect::Normalized(anchor_, corner);
}

void Rectangle::MoveCorner(const Point& fixed, const Point& point,
                           const IKeyboardInputBlock& keyboard) {
  const bool square = keyboard.GetBindings().rectangle.first.Matches(keyboard.GetModifiers());
  rect_ = Rect::Normalized(fixed, square ? ConstrainToSquare(fixed, point) : point);
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

void Rectangle::NotifySettled() {
  NotifyNeedRefreshMarkers();
  NotifyChangedPermanently();
}

}  // namespace velmora
