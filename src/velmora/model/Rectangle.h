#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/BoxShape.h"
#include "velmora/model/CornerShape.h"
#include "velmora/model/RectangleStyle.h"

namespace velmora {

class IRectangleRenderer;

// The rectangle tool's shape: an axis-aligned rectangle drawn by dragging from one corner to the
// other, reshaped by its four corner markers. While drawn, the rectangle bindings choose the
// style (Command filled, else Option dim-outside, else frame) and square it (Shift).
class Rectangle : public CornerShape<BoxShape> {
 public:
  Rectangle(std::uint16_t id, const ShapeProperties& properties,
            const std::shared_ptr<IRectangleRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  // No shadow while it dims the outside.
  int GetShadowKind() const override;

  // The rectangle grown by half the line width, the shadow below, then the paint margins.
  Rect GetBounds(const IConversions& conversions) const override;

  // The rectangle at the point, its style left until the first drag step.
  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;

  // The NW, NE, SW and SE markers, or nothing when one cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

 protected:
  void Recompute(const IKeyboardInputBlock& keyboard) override;
  // The dragged corner follows the point; Shift squares. The style is not part of the
  // geometry and stays.
  void MoveCorner(const Point& point, float x_side, float y_side,
                  const IKeyboardInputBlock& keyboard) override;

 private:
  std::shared_ptr<IRectangleRenderer> renderer_;
  RectangleStyle style_ = RectangleStyle::Frame;
};

}  // namespace velmora
