/*
 * Draws a straight segment by passing the inherited end points and properties to a renderer, with
 * the ids added for the hit pass. The bounds are worked out here from the same points.
 */
#include "velmora/model/Line.h"

#include <algorithm>

#include "velmora/VisualKind.h"
#include "velmora/model/Geometry.h"
#include "velmora/render/ILineRenderer.h"

namespace velmora {

Line::Line(std::uint16_t id, const ShapeProperties& properties,
           const std::shared_ptr<ILineRenderer>& renderer)
    : LinearShape(id, properties), renderer_(renderer) {}

bool Line::IsReady() const {
  return IsRendererReady(renderer_.get(), "[Line] line_rendrer_ is nullptr or not ready");
}

int Line::GetVisualKind() const { return static_cast<int>(VisualKind::kLine); }

Rect Line::GetBounds(const IConversions&) const {
  // The stroke lies half on each side of the segment. Width 4 from (10, 20) to (30, 5) gives half
  // 2 and a box from (8, 3) to (32, 22), whichever end comes first.
  const float half = GetLineWidth() * 0.5f;
  const Point start = GetStart();
  const Point end = GetEnd();
  Rect box(std::min(start.x, end.x) - half, std::min(start.y, end.y) - half,
           std::max(start.x, end.x) + half, std::max(start.y, end.y) + half);
  // The shadow is added before the margins so that they surround it too.
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return AddPaintMargins(box);
}

void Line::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(GetStart(), GetEnd(), GetProperties(), conversions);
}

void Line::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), GetStart(), GetEnd(), GetProperties(),
                         conversions);
  }
}

bool Line::IsDegenerate(const IConversions&) const { return false; }

}  // namespace velmora
