#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotMovable.h"
#include "velmora/model/ShapeElement.h"

namespace velmora {

class IBlurRenderer;

// An area of the image shown obscured. Its renderer fills it from a copy of what is drawn
// beneath it, so it follows every change below. It is drawn by dragging, confined to the image
// frame it was made in (the limit), and cannot be moved or resized afterwards; it has no colour,
// width or shadow, and is not raised when selected, so annotations drawn later stay above it.
class Blur : public ShapeElement, public NotEditable, public NotHasProperties, public NotMovable {
 public:
  Blur(std::uint16_t id, const Rect& limit, const std::shared_ptr<IBlurRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  // True: the renderer copies the picture drawn so far first.
  bool NeedsBackground() const override;

  // The area itself: no width, shadow or margins.
  Rect GetBounds(const IConversions& conversions) const override;

  // Creation by dragging; the blur binding squares the area before it is clamped to the limit.
  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void Drag(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void End(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void ModifiersChanged(const IKeyboardInputBlock& keyboard) override;
  // An area without width or height (a click, or a drag wholly outside the image) obscures
  // nothing and cannot be hit.
  bool IsDegenerate(const IConversions& conversions) const override;

  // One selection frame on the area, or nothing when it cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;
  Rect GetFrameRect() const override;

 protected:
  // The area turns with the image; the limit does not.
  void Turn(const Matrix4& matrix) override;

 private:
  void Recompute(const Point& point, const IKeyboardInputBlock& keyboard);

  std::shared_ptr<IBlurRenderer> renderer_;
  Rect rect_;
  Rect limit_;
  Point anchor_;
  Point current_;
};

}  // namespace velmora
