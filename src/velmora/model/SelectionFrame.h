#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/model/IPaintArea.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/IManipulable.h"
#include "velmora/model/INeedRefreshMarkersObserverHelper.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/ISelectionFrameStepChangedObserverHelper.h"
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

class ISelectionFrameRenderer;
class ITimer;

// The running dashed border round a selected element that shows itself by a rectangle (pencil
// strokes, texts, blurs, pictures). It asks its target for the rectangle whenever the target
// refreshes its markers, turns with the document, and advances its dash phase on every tick of
// the timer all frames share; holding that timer keeps it running while any frame lives. Never
// bound, hit, moved or selected.
class SelectionFrame : public ICheckable,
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
                       public INeedRefreshMarkersObserverHelper,
                       public ISelectionFrameStepChangedObserverHelper,
                       public IPaintArea {
 public:
  // The border runs margin view pixels (twice that at high resolution) outside the rectangle.
  Rect GetPaintRect(const IConversions& conversions, float& margin_pixels) const override;
  // margin: view pixels between the rectangle and the drawn border. The rectangle is taken from
  // the target at once when one is given.
  SelectionFrame(std::int16_t margin, const std::shared_ptr<ISelectionFrameRenderer>& renderer,
                 const std::shared_ptr<IManipulable>& target, RectGetter getter,
                 const std::shared_ptr<ITimer>& timer);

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
  std::uint32_t GetStep() const { return step_; }
  std::int16_t GetMargin() const { return margin_; }

 protected:
  void HandleNeedRefreshMarkers() override;
  void HandleSelectionFrameStepChanged() override;

 private:
  std::int16_t margin_;
  std::uint32_t step_ = 0;
  Rect rect_;
  std::shared_ptr<ISelectionFrameRenderer> renderer_;
  std::shared_ptr<ITimer> timer_;
  std::weak_ptr<IManipulable> target_;
  RectGetter getter_;
};

}  // namespace velmora
