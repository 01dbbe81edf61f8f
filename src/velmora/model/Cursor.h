#pragma once

#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/model/Changeable.h"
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

class ICursorRenderer;
class ITimer;

// The blinking text caret between two stage points, on the front stage while a text is edited.
// Its blink timer (which the editing state starts) toggles it; every edit moves it and shows it
// for a full interval again. It turns with the document and is never bound, hit, moved or
// selected. It stops its timer when it goes.
class Cursor : public ICheckable,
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
               public ZOrdered {
 public:
  // The timer may be empty: the caret then never blinks.
  Cursor(const Point& top, const Point& bottom, const std::shared_ptr<ICursorRenderer>& renderer,
         const std::shared_ptr<ITimer>& timer);
  ~Cursor() override;
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  bool IsReady() const override;

  // Draws nothing while hidden.
  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  bool NeedsBackground() const override;
  int GetShadowKind() const override;
  bool GetOpacityOverride(float& opacity) const override;
  bool IsComposite() const override;
  std::shared_ptr<IStageIterator> CreateChildIterator() override;

  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  void ToggleVisibility();
  // Moves the caret, shows it and starts the blink phase again.
  void SetSegment(const Point& top, const Point& bottom);

  Point GetTop() const { return top_; }
  Point GetBottom() const { return bottom_; }
  bool IsVisible() const { return visible_; }

 private:
  std::shared_ptr<ICursorRenderer> renderer_;
  std::shared_ptr<ITimer> timer_;
  Point top_;
  Point bottom_;
  bool visible_ = true;
};

}  // namespace velmora
