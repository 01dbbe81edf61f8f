#include "velmora/model/Arrow.h"

#include <algorithm>
#include <cmath>

#include "velmora/VisualKind.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/IArrowRenderer.h"

namespace velmora {

namespace {
// The renderer's own limit: below it the arrow gets no outline.
constexpr float kArrowShortestViewLength = 2.0f;
}  // namespace

Arrow::Arrow(std::uint16_t id, const ShapeProperties& properties,
             const std::shared_ptr<IArrowRenderer>& renderer)
    : LinearShape(id, properties), renderer_(renderer) {}

bool Arrow::IsReady() const {
  return IsRendererReady(renderer_.get(), "[Arrow] arrow_renderer_ is nullptr or not ready");
}

int Arrow::GetVisualKind() const { return static_cast<int>(VisualKind::kArrow); }

void Arrow::Begin(const Point& point, const IKeyboardInputBlock& keyboard) {
  reversed_ = ReversesFor(keyboard);
  LinearShape::Begin(point, keyboard);
}

void Arrow::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  reversed_ = ReversesFor(keyboard);
  LinearShape::ModifiersChanged(keyboard);
}

Rect Arrow::GetBounds(const IConversions& conversions) const {
  const Point tail = GetTail();
  const Point head = GetHead();
  // Without a renderer the arrow is not ready; the two points still give a sensible box.
  Rect box = renderer_ ? renderer_->GetBounds(tail, head, GetProperties(), conversions)
                       : Rect::Normalized(tail, head);
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return AddPaintMargins(box);
}

void Arrow::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(GetTail(), GetHead(), GetProperties(), conversions);
}

void Arrow::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), GetTail(), GetHead(), GetProperties(),
                         conversions);
  }
}

bool Arrow::IsDegenerate(const IConversions& conversions) const {
  const Point tail = conversions.StagePointToZoomedImage(GetTail());
  const Point head = conversions.StagePointToZoomedImage(GetHead());
  return std::hypot(head.x - tail.x, head.y - tail.y) < kArrowShortestViewLength;
}

InternalState Arrow::GetInternalState() const {
  InternalState state = LinearShape::GetInternalState();
  state.arrow = reversed_;
  return state;
}

void Arrow::ApplyInternalState(const InternalState& state) {
  reversed_ = state.arrow;
  LinearShape::ApplyInternalState(state);
}

bool Arrow::ReversesFor(const IKeyboardInputBlock& keyboard) {
  return keyboard.GetBindings().arrow.second.Matches(keyboard.GetModifiers());
}

Point Arrow::GetTail() const { return reversed_ ? GetEnd() : GetStart(); }

Point Arrow::GetHead() const { return reversed_ ? GetStart() : GetEnd(); }

}  // namespace velmora
