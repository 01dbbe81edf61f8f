/*
 * Collects pointer positions into a stroke and hands them to the renderer to draw and measure.
 * Points are added from Begin to End, where they are thinned and measured; after that, each change
 * to them is followed by Measure, because the frame and bounds come from cached_bounds_ and not
 * from the points. A drag of the finished stroke leaves the points alone and sets only
 * move_offset_, which drawing, hit drawing and the frame apply until EndMove writes it into the
 * points.
 */
#include "velmora/model/Brush.h"

#include <algorithm>

#include "velmora/VisualKind.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/StrokeThinning.h"
#include "velmora/render/IBrushRenderer.h"

namespace velmora {

namespace {
constexpr float kHighlighterOpacity = 0.4f;
// Drawn this many view pixels outside the stroke's box.
constexpr std::uint16_t kBrushSelectionFrameStyle = 3;
}  // namespace

Brush::Brush(std::uint16_t id, const ShapeProperties& properties,
             const std::shared_ptr<IBrushRenderer>& renderer)
    : Shape(id, properties), renderer_(renderer) {}

bool Brush::IsReady() const {
  return IsRendererReady(renderer_.get(), "[Brush] brush_renderer_ is nullptr or not ready");
}

int Brush::GetVisualKind() const { return static_cast<int>(VisualKind::kPencil); }

void Brush::Begin(const Point& point, const IKeyboardInputBlock&) { points_.push_back(point); }

void Brush::Drag(const Point& point, const IKeyboardInputBlock& keyboard) {
  points_.push_back(point);
  highlighter_ = HighlightsFor(keyboard);
  NotifyChangedForRender();
}

void Brush::End(const Point& point, const IKeyboardInputBlock& keyboard) {
  points_.push_back(point);
  // Thinning comes before Measure so that the cached box fits the points that will actually be
  // drawn.
  points_ = ThinOutStroke(points_);
  being_drawn_ = false;
  highlighter_ = HighlightsFor(keyboard);
  Measure();
  NotifyChangedPermanently();
}

void Brush::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  highlighter_ = HighlightsFor(keyboard);
  NotifyChangedForRender();
}

// An empty stroke is degenerate as well: all_of is true for an empty range and front() is then not
// called.
bool Brush::IsDegenerate(const IConversions&) const {
  return std::all_of(points_.begin(), points_.end(),
                     [this](const Point& point) { return point == points_.front(); });
}

void Brush::Render(const IConversions& conversions) {
  if (renderer_) {
    renderer_->Render(points_, move_offset_, highlighter_, GetProperties(), being_drawn_,
                      conversions);
  }
}

void Brush::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), points_, move_offset_, highlighter_,
                         GetProperties(), conversions);
  }
}

int Brush::GetShadowKind() const { return highlighter_ ? 0 : Shape::GetShadowKind(); }

bool Brush::GetOpacityOverride(float& opacity) const {
  if (!highlighter_) return false;
  opacity = kHighlighterOpacity;
  return true;
}

Rect Brush::GetBounds(const IConversions&) const { return AddPaintMargins(GetFrameRect()); }

bool Brush::IsMovable() const { return true; }

bool Brush::IsDraggable() const { return true; }

void Brush::BeginMove(const Point& point) { move_grab_point_ = point; }

void Brush::Move(const Point& point) {
  // The offset is the whole distance from the grab point, not a step since the last call, so
  // repeated calls do not add up. Grabbed at (10, 10) with the pointer now at (15, 12), it is (5,
  // 2).
  move_offset_ = Point{point.x - move_grab_point_.x, point.y - move_grab_point_.y};
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void Brush::EndMove() {
  for (Point& point : points_) point = Point{point.x + move_offset_.x, point.y + move_offset_.y};
  Measure();
  // Cleared before observers are notified; the points already contain the offset, and a redraw
  // would otherwise apply it twice.
  move_offset_ = Point{};
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Brush::CancelMove() {
  // The points were not touched during the drag, so dropping the offset is enough to restore the
  // old place.
  move_offset_ = Point{};
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Brush::MoveBy(const Point& offset) {
  for (Point& point : points_) point = Point{point.x + offset.x, point.y + offset.y};
  Measure();
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Brush::Turn(const Matrix4& matrix) {
  for (Point& point : points_) point = TransformPoint(matrix, point);
  Measure();
}

std::vector<std::shared_ptr<ISceneElement>> Brush::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  return CreateSelectionFrameOnly(visuals_factory, kBrushSelectionFrameStyle);
}

Rect Brush::GetFrameRect() const {
  float half = GetLineWidth() * 0.5f;
  // A highlighter is drawn twice as wide, so a line width of 10 grows the box by 10 on each side
  // instead of 5.
  if (highlighter_) half *= 2.0f;
  Rect box = Rect::Normalized(Point{cached_bounds_.min.x + move_offset_.x - half,
                                    cached_bounds_.min.y + move_offset_.y - half},
                              Point{cached_bounds_.max.x + move_offset_.x + half,
                                    cached_bounds_.max.y + move_offset_.y + half});
  // Asks the overridden GetShadowKind, which is 0 for a highlighter, so its frame gets no room for
  // a shadow.
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return box;
}

bool Brush::HighlightsFor(const IKeyboardInputBlock& keyboard) {
  return keyboard.GetBindings().brush.first.Matches(keyboard.GetModifiers());
}

void Brush::Measure() {
  // Without points or a renderer the cached box falls back to a default Rect.
  cached_bounds_ = points_.empty() || !renderer_ ? Rect{} : renderer_->GetBounds(points_);
}

}  // namespace velmora
