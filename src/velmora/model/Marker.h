#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/model/IPaintArea.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/IManipulable.h"
#include "velmora/model/IMarker.h"
#include "velmora/model/INeedRefreshMarkersObserverHelper.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/NotBound.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/NotSelectable.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

class IMarkerRenderer;

// A drag handle on the front stage: drawn at a fixed view size round a point of its element,
// drawn into the hit buffer so that clicks and drags find it, and forwarding drags to the
// element's operation for its kind. It reads its point from the element whenever the element
// refreshes its markers; a marker whose element has gone keeps its last point and ignores drags.
class Marker : public ICheckable,
               public ISceneElement,
               public IMarker,
               public NotHasProperties,
               public NotBound,
               public NotEditable,
               public NotInputReceiver,
               public NotSelectable,
               public Changeable,
               public ZOrdered,
               public INeedRefreshMarkersObserverHelper,
               public IPaintArea {
 public:
  // The marker's picture, centred on its point, is a few dozen pixels at most.
  Rect GetPaintRect(const IConversions& conversions, float& margin_pixels) const override;
  Marker(std::uint16_t id, int visual_kind, const std::shared_ptr<IMarkerRenderer>& renderer,
         const std::shared_ptr<IManipulable>& manipulable_target,
         const std::shared_ptr<ISceneElement>& element_target, MarkerSetter move_operation,
         MarkerGetter position_operation);

  bool IsReady() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  bool NeedsBackground() const override { return false; }
  int GetShadowKind() const override { return 0; }
  bool GetOpacityOverride(float&) const override { return false; }
  bool IsComposite() const override { return false; }
  std::shared_ptr<IStageIterator> CreateChildIterator() override { return {}; }
  // The position follows the element's refresh instead.
  void RotateCounterclockwise(const Matrix4&) override {}
  void RotateClockwise(const Matrix4&) override {}

  bool HasTarget() const override;
  bool HasManipulableTarget() const override;
  std::shared_ptr<ISceneElement> GetTarget() const override;
  std::shared_ptr<IManipulable> GetManipulableTarget() const override;

  int GetHitKind() const override;
  std::uint16_t GetId() const override { return id_; }
  std::uint8_t GetSubId() const override { return 0; }
  int GetVisualKind() const override { return visual_kind_; }

  // Moved as a whole, a marker drags its point with no modifiers held; MoveBy does not apply.
  bool IsMovable() const override { return true; }
  bool IsDraggable() const override { return true; }
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  void Grab(const Point& point) override;
  void DragTo(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void Release() override;
  void CancelDrag() override;

  Point GetPosition() const { return position_; }

 protected:
  void HandleNeedRefreshMarkers() override;

 private:
  std::shared_ptr<IMarkerRenderer> renderer_;
  std::uint16_t id_;
  Point position_;
  int visual_kind_;
  Point grab_offset_;
  std::weak_ptr<IManipulable> manipulable_target_;
  std::weak_ptr<ISceneElement> element_target_;
  MarkerSetter move_operation_;
  MarkerGetter position_operation_;
};

}  // namespace velmora
