/*
 * Turns a mouse drag into a rectangle inside the limit and passes it to the renderer for drawing
 * and hit testing. Begin stores the anchor; Drag, End and ModifiersChanged then go through
 * Recompute, the one place where a drag sets rect_. Drawing, bounds and the selection frame read
 * that same rectangle, so they agree. Begin must come first, because Recompute measures from the
 * anchor.
 */
#include "velmora/model/Blur.h"

#include <algorithm>

#include "velmora/VisualKind.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/Geometry.h"
#include "velmora/render/IBlurRenderer.h"

namespace velmora {

namespace {
// Drawn on the area itself.
constexpr std::uint16_t kBlurSelectionFrameStyle = 0;
}  // namespace

Blur::Blur(std::uint16_t id, const Rect& limit, const std::shared_ptr<IBlurRenderer>& renderer)
    : ShapeElement(id), renderer_(renderer), limit_(limit) {}

bool Blur::IsReady() const {
  return IsRendererReady(renderer_.get(), "[Blur] blur_renderer_ is nullptr or not ready");
}

int Blur::GetVisualKind() const { return static_cast<int>(VisualKind::kBlur); }

void Blur::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(rect_, conversions);
}

void Blur::RenderForHit(const IConversions& conversions) {
  if (renderer_) renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), rect_, conversions);
}

bool Blur::NeedsBackground() const { return true; }

Rect Blur::GetBounds(const IConversions&) const { return rect_; }

void Blur::Begin(const Point& point, const IKeyboardInputBlock&) {
  anchor_ = point;
  current_ = point;
}

void Blur::Drag(const Point& point, const IKeyboardInputBlock& keyboard) {
  Recompute(point, keyboard);
  // Keeps the raw pointer position, not the squared or clamped one, so that ModifiersChanged can
  // rebuild the free rectangle when the key is released without a mouse move.
  current_ = point;
  NotifyChangedForRender();
}

void Blur::End(const Point& point, const IKeyboardInputBlock& keyboard) {
  Recompute(point, keyboard);
  current_ = point;
  NotifyChangedPermanently();
}

void Blur::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  Recompute(current_, keyboard);
  NotifyChangedForRender();
}

bool Blur::IsDegenerate(const IConversions&) const {
  // Written as a negated "greater than" so that a NaN size counts as degenerate too.
  return !(rect_.Width() > 0.0f) || !(rect_.Height() > 0.0f);
}

std::vector<std::shared_ptr<ISceneElement>> Blur::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  return CreateSelectionFrameOnly(visuals_factory, kBlurSelectionFrameStyle);
}

Rect Blur::GetFrameRect() const { return rect_; }

void Blur::Turn(const Matrix4& matrix) {
  rect_ = TransformRect(rect_, matrix);
  NotifyNeedRefreshMarkers();
}

void Blur::Recompute(const Point& point, const IKeyboardInputBlock& keyboard) {
  const bool square = keyboard.GetBindings().blur.first.Matches(keyboard.GetModifiers());
  const Point dragged = square ? ConstrainToSquare(anchor_, point) : point;
  Point maximum{std::max(anchor_.x, dragged.x), std::max(anchor_.y, dragged.y)};
  // Both corners are clamped to both ends of the limit, so a drag wholly outside collapses to zero
  // size. With a limit of 0 to 100 in x, a drag from 20 to 150 gives 20 to 100, and one from 120
  // to 150 gives 100 to 100.
  maximum.x = std::max(std::min(maximum.x, limit_.max.x), limit_.min.x);
  maximum.y = std::max(std::min(maximum.y, limit_.max.y), limit_.min.y);
  Point minimum{std::min(anchor_.x, dragged.x), std::min(anchor_.y, dragged.y)};
  minimum.x = std::min(std::max(minimum.x, limit_.min.x), limit_.max.x);
  minimum.y = std::min(std::max(minimum.y, limit_.min.y), limit_.max.y);
  rect_ = Rect::Normalized(minimum, maximum);
}

}  // namespace velmora
