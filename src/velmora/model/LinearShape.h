#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/ReshapableShape.h"

namespace velmora {

// A shape defined by two end points: the base of the line and the arrow. It is drawn by
// dragging the end point, moved as a whole, reshaped by a marker on each end, and turned with
// the image. While the linear-shape snap binding is held, the end being placed snaps onto one of
// eight directions from the other end. It draws nothing itself: the line and the arrow hand the
// points to their renderers, which also draw the hit area.
class LinearShape : public ReshapableShape<Shape>, public NotEditable {
 public:
  LinearShape(std::uint16_t id, const ShapeProperties& properties);

  // Creation by dragging: the start stays where the drag began, the end follows the pointer.
  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void Drag(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void End(const Point& point, const IKeyboardInputBlock& keyboard) override;
  // Snaps again from the last pointer position, so pressing or releasing the binding shows at once.
  void ModifiersChanged(const IKeyboardInputBlock& keyboard) override;

  // The start marker and the end marker, or nothing when either cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  void MoveStartMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetStartMarkerPosition() const override;
  void MoveEndMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetEndMarkerPosition() const override;
  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  // The two end points.
  InternalState GetInternalState() const override;

  // The element the markers report as theirs (a bubble for its arrow); the shape itself while
  // none is set or it has gone.
  void SetParent(const std::shared_ptr<ISceneElement>& parent);
  bool IsMarkerMoveActive() const;

 protected:
  Point GetStart() const { return start_; }
  Point GetEnd() const { return end_; }
  void ApplyInternalState(const InternalState& state) override;
  void Shift(const Point& offset) override;
  // Both points turn; the shape reports no change itself (the scene does).
  void Turn(const Matrix4& matrix) override;

 private:
  static bool SnapsFor(const IKeyboardInputBlock& keyboard);

  Point start_;
  Point end_;
  Point last_drag_point_;
  bool marker_move_active_ = false;
  std::weak_ptr<ISceneElement> parent_;
};

}  // namespace velmora
