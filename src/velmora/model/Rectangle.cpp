/*
 * Turns a drag into a rectangle and hands it, with its style, to the renderer. Begin drops the
 * anchor, Recompute rebuilds style and rectangle from the anchor, the current point and the held
 * modifiers, and MoveCorner later reshapes the result against a fixed corner. The style also
 * decides the shadow, and through it the bounds.
 */
#include "velmora/model/Rectangle.h"

#include "velmora/VisualKind.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/render/IRectangleRenderer.h"

namespace velmora {

Rectangle::Rectangle(std::uint16_t id, const ShapeProperties& properties,
                     const std::shared_ptr<IRectangleRenderer>& renderer)
    : CornerShape<BoxShape>(id, properties), renderer_(renderer) {}

bool Rectangle::IsReady() const {
  return IsRendererReady(renderer_.get(),
                         "[Rectangle] rectangle_renderer_ is nullptr or not ready");
}

int Rectangle::GetVisualKind() const { return static_cast<int>(VisualKind::kRectangle); }

void Rectangle::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(GetRect(), style_, GetProperties(), conversions);
}

void Rectangle::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), GetRect(), style_, GetProperties(),
                         conversions);
  }
}

int Rectangle::GetShadowKind() const {
  return style_ != RectangleStyle::DimOutside ? Shape::GetShadowKind() : 0;
}

Rect Rectangle::GetBounds(const IConversions&) const {
  // A line straddles the edge, so half its width lies outside: at width 4, (10, 10)-(50, 30) grows
  // to (8, 8)-(52, 32) before shadow and margins.
  const float half = GetLineWidth() * 0.5f;
  const Rect& rect = GetRect();
  Rect box = Rect::Normalized(Point{rect.min.x - half, rect.min.y - half},
                              Point{rect.max.x + half, rect.max.y + half});
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return AddPaintMargins(box);
}

void Rectangle::Begin(const Point& point, const IKeyboardInputBlock&) {
  PlaceAnchor(point);
  SetRect(Rect(point, point));
}

std::vector<std::shared_ptr<ISceneElement>> Rectangle::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  auto self = shared_from_this();
  return CreateMarkerSet(visuals_factory, self, self, "Rectangle", CornerMarkerDescriptions());
}

void Rectangle::Recompute(const IKeyboardInputBlock& keyboard) {
  const RectangleModifiers& bindings = keyboard.GetBindings().rectangle;
  const std::uint32_t held = keyboard.GetModifiers();
  // Third is tested before second, so it wins when both match. The style is chosen afresh on each
  // step, so letting go of the keys returns to Frame.
  if (bindings.third.Matches(held)) {
    style_ = RectangleStyle::Filled;
  } else if (bindings.second.Matches(held)) {
    style_ = RectangleStyle::DimOutside;
  } else {
    style_ = RectangleStyle::Frame;
  }
  // Squaring is tested apart from the style and so combines with any of the three. Normalized then
  // orders the corners, whichever way the drag went from the anchor.
  const Point corner =
      bindings.first.Matches(held) ? ConstrainToSquare(GetAnchor(), GetCurrent()) : GetCurrent();
  SetRect(Rect::Normalized(GetAnchor(), corner));
}

void Rectangle::MoveCorner(const Point& point, float x_side, float y_side,
                           const IKeyboardInputBlock& keyboard) {
  const Point fixed = GetFixedCorner(x_side, y_side);
  const bool square = keyboard.GetBindings().rectangle.first.Matches(keyboard.GetModifiers());
  SetRect(Rect::Normalized(fixed, square ? ConstrainToSquare(fixed, point) : point));
  NotifyNeedRefreshMarkers();
  NotifyChangedForRender();
}

}  // namespace velmora
