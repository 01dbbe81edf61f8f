#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/model/Manipulable.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/Shape.h"

namespace velmora {

class IOvalRenderer;

// The oval tool's shape: an axis-aligned ellipse drawn by dragging, reshaped by four side
// markers. Without modifiers it passes through the corners of the dragged rectangle; with the
// oval's Shift binding it is the circle whose diameter is the drag; with its Command binding it
// is filled.
class Oval : public Shape,
             public NotEditable,
             public NotHasTarget,
             public Manipulable,
             public std::enable_shared_from_this<Oval> {
 public:
  Oval(std::uint16_t id, const ShapeProperties& properties,
       const std::shared_ptr<IOvalRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  bool NeedsBackground() const override;
  int GetShadowKind() const override;
  bool GetOpacityOverride(float& opacity) const override;
  bool IsComposite() const override;
  std::shared_ptr<IStageIterator> CreateChildIterator() override;

  bool IsBound() const override;
  // The ellipse's box grown by half the line width, the shadow below, then the paint margins.
  Rect GetBounds(const IConversions& conversions) const override;

  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void Drag(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void End(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void ModifiersChanged(const IKeyboardInputBlock& keyboard) override;
  // Even radii of 0 are drawn and hit (as a dot of the line width).
  bool IsDegenerate(const IConversions& conversions) const override;

  bool IsMovable() const override;
  bool IsDraggable() const override;
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  // The centre turns and the radii swap.
  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  bool IsSelectable() const override;
  bool RaisesOnSelect() const override;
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
  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override;
  // The centre as the first point and the horizontal and vertical radius.
  InternalState GetInternalState() const override;
  void SetInternalState(const InternalState& state) override;

 private:
  void Recompute(const IKeyboardInputBlock& keyboard);
  void MoveVerticalSide(float fixed_y, float dragged_y, const IKeyboardInputBlock& keyboard);
  void MoveHorizontalSide(float fixed_x, float dragged_x, const IKeyboardInputBlock& keyboard);
  void NotifySettled();

  std::shared_ptr<IOvalRenderer> renderer_;
  Point centre_;
  float horizontal_radius_ = 0.0f;
  float vertical_radius_ = 0.0f;
  bool filled_ = false;
  Point anchor_;
  Point current_;
  Point centre_at_move_start_;
  Point move_start_;
  Point centre_at_marker_start_;
  float horizontal_radius_at_marker_start_ = 0.0f;
  float vertical_radius_at_marker_start_ = 0.0f;
};

}  // namespace velmora
