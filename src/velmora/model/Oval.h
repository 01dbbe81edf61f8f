#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/model/BoxShape.h"

namespace velmora {

class IOvalRenderer;

// The oval tool's shape: an axis-aligned ellipse drawn by dragging, reshaped by four side
// markers. Without modifiers it passes through the corners of the dragged rectangle; with the
// oval's Shift binding it is the circle whose diameter is the drag; with its Command binding it
// is filled.
class Oval : public BoxShape {
 public:
  Oval(std::uint16_t id, const ShapeProperties& properties,
       const std::shared_ptr<IOvalRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;

  // The ellipse's box grown by half the line width, the shadow below, then the paint margins.
  Rect GetBounds(const IConversions& conversions) const override;

  // The N, S, W and E markers, or nothing when one cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  // A side marker moves its side while the opposite side of the ellipse at the start of the
  // marker drag stays; the other axis is kept, or made equal with the Shift binding.
  void MoveNMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNMarkerPosition() const override;
  void MoveSMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSMarkerPosition() const override;
  void MoveWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetWMarkerPosition() const override;
  void MoveEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetEMarkerPosition() const override;
  // The centre as the first point and the horizontal and vertical radius.
  InternalState GetInternalState() const override;

 protected:
  void Recompute(const IKeyboardInputBlock& keyboard) override;
  void ApplyInternalState(const InternalState& state) override;
  void Shift(const Point& offset) override;
  // The centre turns and the radii swap.
  void Turn(const Matrix4& matrix) override;

 private:
  void MoveVerticalSide(float fixed_y, float dragged_y, const IKeyboardInputBlock& keyboard);
  void MoveHorizontalSide(float fixed_x, float dragged_x, const IKeyboardInputBlock& keyboard);

  std::shared_ptr<IOvalRenderer> renderer_;
  Point centre_;
  float horizontal_radius_ = 0.0f;
  float vertical_radius_ = 0.0f;
  bool filled_ = false;
};

}  // namespace velmora
