#pragma once

#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/IManipulable.h"
#include "velmora/model/INeedRefreshMarkersObserverHelper.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/NotBound.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/NotIdentifiable.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/NotMovable.h"
#include "velmora/model/NotSelectable.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

class IImageFrameRenderer;

// A front-stage outline round a rectangle that another element decides (the picture being
// resized). It asks its target for the rectangle whenever the target refreshes its markers.
// Not bound, never hit, moved or selected; it never notifies its own change lists: the
// target's changes redraw the stage.
class ImageFrame : public ICheckable,
                   public ISceneElement,
                   public NotBound,
                   public Changeable,
                   public NotEditable,
                   public NotHasProperties,
                   public NotHasTarget,
                   public NotIdentifiable,
                   public NotInputReceiver,
                   public NotMovable,
                   public NotSelectable,
                   public ZOrdered,
                   public INeedRefreshMarkersObserverHelper {
 public:
  // The rectangle starts empty at the origin, and is taken from the target at once when one
  // is given.
  ImageFrame(const std::shared_ptr<IImageFrameRenderer>& renderer,
             const std::shared_ptr<IManipulable>& target, RectGetter getter);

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

  Rect GetRect() const { return rect_; }

 protected:
  void HandleNeedRefreshMarkers() override;

 private:
  Rect rect_;
  std::shared_ptr<IImageFrameRenderer> renderer_;
  std::weak_ptr<IManipulable> target_;
  RectGetter getter_;
};

}  // namespace velmora
