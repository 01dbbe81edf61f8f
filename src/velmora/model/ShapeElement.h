#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/model/Changeable.h"
#include "velmora/model/IShape.h"
#include "velmora/model/Manipulable.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/ShapeIdBase.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

// What every user shape has: identity for the hit test, change notification, z-order, marker
// handling and no target, plus the answers most shapes give. A shape overrides the answers that
// differ and adds the capabilities it refuses (NotEditable, NotHasProperties, ...).
//
// Conventions a shape keeps:
//   - NotifyChangedForRender while a drag is under way, NotifyChangedPermanently once a change
//     has settled (end of a creation, move or marker drag, property change, undo);
//   - NotifyNeedRefreshMarkers after every change of its geometry when it has markers;
//   - modifier triggers are read from the keyboard block only while drawing or resizing;
//   - it never records undo commands itself: the editing states do that around its operations.
//
// The shapes and their bases (ReshapableShape and CornerShape are templates over their base):
//   line, arrow:  LinearShape, a ReshapableShape<Shape>
//   oval:         BoxShape, a ReshapableShape<Shape> drawn by a dragged box
//   rectangle:    CornerShape<BoxShape>
//   picture:      CornerShape<ReshapableShape<ShapeElement>>, without properties or input
//   pencil:       Shape
//   blur:         ShapeElement, without properties, not movable
// Selection frames are drawn 3 view pixels outside the frame rectangle for the pencil, on it for
// blur and picture.
class ShapeElement : public IShape,
                     public ShapeIdBase,
                     public Changeable,
                     public ZOrdered,
                     public NotHasTarget,
                     public Manipulable,
                     public std::enable_shared_from_this<ShapeElement> {
 public:
  explicit ShapeElement(std::uint16_t id);

  // Drawn by itself, over what lies beneath, at full opacity and without a shadow.
  bool NeedsBackground() const override;
  int GetShadowKind() const override;
  bool GetOpacityOverride(float& opacity) const override;
  bool IsComposite() const override;
  std::shared_ptr<IStageIterator> CreateChildIterator() override;

  bool IsBound() const override;

  bool IsSelectable() const override;
  // False: the shape keeps its place among the others when selected.
  bool RaisesOnSelect() const override;

  // Both directions transform the geometry with the scene's quarter-turn matrix (Turn).
  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  // Without handles of its own: marker drags and the internal state do nothing.
  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override;
  InternalState GetInternalState() const override;
  void SetInternalState(const InternalState& state) override;

 protected:
  // Turns the geometry by a quarter-turn matrix; notifies what the shape's followers need.
  virtual void Turn(const Matrix4& matrix) = 0;
  // Markers and frames follow first, then the stage hears of the settled change.
  void NotifySettled();
  // The one selection frame of a shape without handles, drawn style view pixels outside
  // GetFrameRect; nothing when it cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateSelectionFrameOnly(
      const std::shared_ptr<IVisualsFactory>& visuals_factory, std::uint16_t style);
  // True when the renderer is there and ready; otherwise logs the message and answers false.
  static bool IsRendererReady(const ICheckable* renderer, const char* message);
};

}  // namespace velmora
