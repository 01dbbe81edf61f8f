#include "velmora/model/Line.h"

#include <algorithm>

#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/render/ILineRenderer.h"

namespace velmora {

Line::Line(std::uint16_t id, const ShapeProperties& properties,
           const std::shared_ptr<ILineRenderer>& renderer)
    : LinearShape(id, properties), renderer_(renderer) {}

bool Line::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[Line] line_rendrer_ is nullptr or not ready");
    return false;
  }
  return true;
}

int Line::GetVisualKind() const { return static_cast<int>(VisualKind::kLine); }

bool Line::IsBound() const { return true; }

Rect Line::GetBounds(const IConversions&) const {
  const float half = GetLineWidth() * 0.5f;
  const Point start = GetStart();
  const Point end = GetEnd();
  Rect box(std::min(start.x, end.x) - half, std::min(start.y, end.y) - half,
           std::max(start.x, end.x) + half, std::max(start.y, end.y) + half);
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

bool Line::NeedsBackground() const { return false; }

int Line::GetShadowKind() const { return GetShadow() ? 1 : 0; }

bool Line::GetOpacityOverride(float&) const { return false; }

bool Line::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> Line::CreateChildIterator() { return {}; }

bool Line::IsDegenerate(const IConversions&) const { return false; }

bool Line::HasInternalState() const { return true; }

InternalState Line::GetInternalState() const {
  InternalState state;
  state.first_point = GetStart();
  state.second_point = GetEnd();
  return state;
}

void Line::SetInternalState(const InternalState& state) {
  SetPoints(state.first_point, state.second_point);
}

}  // namespace velmora
