#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/Manipulable.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/RectangleStyle.h"
#include "velmora/model/Shape.h"

namespace velmora {

class IRectangleRenderer;

// The rectangle tool's shape: an axis-aligned rectangle drawn by dragging from one corner to the
// other, reshaped by its four corner markers. While drawn, the rectangle bindings choose the
// style (Command filled, else Option dim-outside, else frame) and square it (Shift).
class Rectangle : public Shape,
                  public NotEditable,
                  public NotHasTarget,
                  public Manipulable,
                  public std::enable_shared_from_this<Rectangle> {
 public:
  Rectangle(std::uint16_t id, const ShapeProperties& properties,
            const std::shared_ptr<IRectangleRenderer>& renderer);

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
  // The rectangle grown by half the line width, the shadow below, then the paint margins.
  Rect GetBounds(const IConversions& conversions) const override;

  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void Drag(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void End(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void ModifiersChanged(const IKeyboardInputBlock& keyboard) override;
  // Even an empty rectangle is drawn and hit (its rounded corners make a dot).
  bool IsDegenerate(const IConversions& conversions) const override;

  bool IsMovable() const override;
  bool IsDraggable() const override;
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  bool IsSelectable() const override;
  bool RaisesOnSelect() const override;
  // The NW, NE, SW and SE markers, or nothing when one cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  // Each corner marker moves its corner while the opposite corner of the rectangle at the
  // start of the marker drag stays; Shift squares.
  void MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNEMarkerPosition() const override;
  void MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNWMarkerPosition() const override;
  void MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSEMarkerPosition() const override;
  void MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSWMarkerPosition() const override;
  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override;
  // The rectangle (the style is not part of it).
  InternalState GetInternalState() const override;
  void SetInternalState(const InternalState& state) override;

 private:
  void Recompute(const IKeyboardInputBlock& keyboard);
  void MoveCorner(const Point& fixed, const Point& point, const IKeyboardInputBlock& keyboard);
  void NotifySettled();

  std::shared_ptr<IRectangleRenderer> renderer_;
  RectangleStyle style_ = RectangleStyle::Frame;
  Rect rect_;
  Point anchor_;
  Point current_;
  Point move_start_;
  Rect rect_at_move_start_;
  Rect rect_at_marker_start_;
};

}  // namespace velmora
