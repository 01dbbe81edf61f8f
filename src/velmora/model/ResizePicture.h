#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/ScreenPoint.h"
#include "velmora/editing/IRedimSizesChangedObserver.h"
#include "velmora/editing/IRedimVisibleRectChangedObserver.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/Manipulable.h"
#include "velmora/model/NotBound.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/NotIdentifiable.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/NotMovable.h"
#include "velmora/model/ObserverList.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

class IConversions;
class IResizePictureRenderer;
class IVisiblePositioning;

// The preview of a resize: the image drawn into a rectangle of result-image pixels that stays
// centred on the frame. Four corner markers grow or shrink it symmetrically, keeping the
// proportion when asked; the host's resize panel reads and sets its size. Never hit itself.
class ResizePicture : public ICheckable,
                      public ISceneElement,
                      public NotBound,
                      public Changeable,
                      public NotEditable,
                      public NotHasProperties,
                      public NotHasTarget,
                      public NotIdentifiable,
                      public NotInputReceiver,
                      public NotMovable,
                      public ZOrdered,
                      public Manipulable,
                      public std::enable_shared_from_this<ResizePicture> {
 public:
  // rect: result-image pixels, (0, 0) at the frame's minimum corner.
  ResizePicture(const Rect& rect, const std::shared_ptr<IResizePictureRenderer>& renderer,
                const std::shared_ptr<IVisiblePositioning>& visible_positioning);

  bool IsReady() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  bool NeedsBackground() const override;
  int GetShadowKind() const override;
  bool GetOpacityOverride(float& opacity) const override;
  bool IsComposite() const override;
  std::shared_ptr<IStageIterator> CreateChildIterator() override;

  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  bool IsSelectable() const override;
  bool RaisesOnSelect() const override;
  // The image frame, then the markers NW, NE, SW, SE; empty when one fails.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  void MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNEMarkerPosition() const override;
  void MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNWMarkerPosition() const override;
  void MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSEMarkerPosition() const override;
  void MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSWMarkerPosition() const override;
  // The picture in stage coordinates.
  Rect GetFrameRect() const override;
  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override;
  InternalState GetInternalState() const override;
  void SetInternalState(const InternalState& state) override;

  // Rounded result-image pixels; a typed size is centred on the picture.
  std::uint32_t GetWidth() const;
  void SetWidth(std::uint32_t width);
  std::uint32_t GetHeight() const;
  void SetHeight(std::uint32_t height);
  bool GetRegular() const;
  // Keep proportions; the proportion is taken from the picture on every call.
  void SetRegular(bool regular);
  ScreenPoint GetMinCornerOnScreen() const;
  ScreenPoint GetMaxCornerOnScreen() const;

  Rect GetRect() const { return rect_; }
  ObserverList<IRedimSizesChangedObserver>& GetSizesObservers() { return sizes_observers_; }
  ObserverList<IRedimVisibleRectChangedObserver>& GetVisibleRectObservers() {
    return visible_rect_observers_;
  }
  void NotifyVisibleRectChanged();

 private:
  // Each corner drag: the new x and y ranges from the converted point p.
  void DragCorner(const Point& point, bool east, bool north);
  void ResizeCentred(float width, float height);
  void NotifyChanged(bool with_sizes);
  Point ToStage(const Point& image_point) const;
  std::shared_ptr<IConversions> Snapshot() const;

  ObserverList<IRedimSizesChangedObserver> sizes_observers_;
  ObserverList<IRedimVisibleRectChangedObserver> visible_rect_observers_;
  Rect rect_;
  std::shared_ptr<IResizePictureRenderer> renderer_;
  std::shared_ptr<IVisiblePositioning> visible_positioning_;
  Rect manipulation_start_rect_;
  bool regular_ = false;
  float proportion_ = 1.0f;
};

}  // namespace velmora
