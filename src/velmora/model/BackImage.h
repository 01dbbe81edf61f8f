#pragma once

#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/Rotation.h"
#include "velmora/Size.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/NotChangeable.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/NotIdentifiable.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/NotMovable.h"
#include "velmora/model/NotSelectable.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

class IBackImageRenderer;

// The image being edited, the lowest element of the back stage. It knows only its stage
// rectangle and its quarter-turn orientation (its pixels live in its renderer). Being bound,
// it keeps the image frame at least as large as the image; it is never hit, moved or selected,
// and it sends no change notifications.
class BackImage : public ICheckable,
                  public ISceneElement,
                  public NotHasProperties,
                  public NotChangeable,
                  public NotEditable,
                  public NotIdentifiable,
                  public NotInputReceiver,
                  public NotMovable,
                  public NotSelectable,
                  public NotHasTarget,
                  public ZOrdered {
 public:
  // The rectangle starts as (0, 0)-(width, height).
  BackImage(const Size& image_size, const std::shared_ptr<IBackImageRenderer>& renderer);

  bool IsReady() const override;

  bool IsBound() const override;
  Rect GetBounds(const IConversions& conversions) const override;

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
  Rotation GetRotation() const { return rotation_; }

 private:
  Rect rect_;
  std::shared_ptr<IBackImageRenderer> renderer_;
  Rotation rotation_;
};

}  // namespace velmora
