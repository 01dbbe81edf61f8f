#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/IShape.h"
#include "velmora/model/Manipulable.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/ShapeIdBase.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

class IPictureRenderer;

// An image placed over the edited image (pasted, dropped or captured while editing). It arrives
// with its rectangle; its corner markers resize it keeping that rectangle's aspect ratio, never
// below 10 x 10 stage units (or its initial size when that is smaller). A drag moves it only once
// it is selected. Its pixels live in its renderer; it turns with the image in quarter turns.
class Picture : public IShape,
                public ShapeIdBase,
                public NotEditable,
                public Manipulable,
                public NotHasTarget,
                public NotInputReceiver,
                public NotHasProperties,
                public Changeable,
                public ZOrdered,
                public std::enable_shared_from_this<Picture> {
 public:
  Picture(std::uint16_t id, const Rect& rect, const std::shared_ptr<IPictureRenderer>& renderer);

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
  // The rectangle itself, without margins.
  Rect GetBounds(const IConversions& conversions) const override;

  // Not moved by a drag that selects it, only by one that starts while it is selected.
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
  // A selection frame and the NW, NE, SW and SE markers, or nothing when one cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  // Each corner marker resizes about the opposite corner of the rectangle at the start of the
  // marker drag, keeping its aspect ratio; the longer side follows the pointer. No modifier
  // changes this.
  void MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNEMarkerPosition() const override;
  void MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNWMarkerPosition() const override;
  void MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSEMarkerPosition() const override;
  void MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSWMarkerPosition() const override;
  Rect GetFrameRect() const override;
  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override;
  // The rectangle (the rotation is not part of it).
  InternalState GetInternalState() const override;
  void SetInternalState(const InternalState& state) override;

 private:
  // x_side and y_side: +1 when the dragged corner lies right of (above) the fixed one, -1 else.
  void ResizeFromCorner(const Point& point, float x_side, float y_side);
  void NotifySettled();

  Rect rect_;
  std::shared_ptr<IPictureRenderer> renderer_;
  Rotation rotation_;
  float minimum_width_;
  float minimum_height_;
  Rect rect_at_marker_start_;
  Rect rect_at_move_start_;
  Point move_start_;
};

}  // namespace velmora
