#pragma once

#include <memory>

#include "velmora/Rect.h"
#include "velmora/ResultCode.h"
#include "velmora/Size.h"
#include "velmora/model/IRenderConsiderable.h"

namespace velmora {

class ICommandsHolder;
class IFrameRectChangedHandler;

// The image frame (the part of the stage that becomes the result image) and the two image
// scales (image pixels per stage unit).
class IStageMeasures : public virtual IRenderConsiderable {
 public:
  virtual void SetCommandsHolder(const std::shared_ptr<ICommandsHolder>& commands_holder) = 0;
  // The handler is called while its owner lives.
  virtual void SetFrameRectChangedHandler(IFrameRectChangedHandler* handler,
                                          const std::weak_ptr<void>& owner) = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  virtual Rect GetFrameRect() const = 0;
  // With record true the change becomes an undo step; while the history runs an undo or redo
  // such a change is not made at all.
  virtual void SetFrameRect(const Rect& rect, bool record) = 0;
  // The result image's size: frame size times scale, truncated (a size just set comes back
  // whole, despite the rounding of the scale).
  virtual Size GetScaledSize() const = 0;
  // Sets the scales so that the frame maps onto size. 17 for an empty size or an empty frame:
  // a zero scale would later divide by zero. Records nothing.
  virtual ResultCode SetScaledSize(const Size& size) = 0;
  // Puts back scales read with GetScaleX and GetScaleY (the undo of a resize: once the frame has
  // grown, a size gives the scales back only up to rounding). Records nothing.
  virtual void SetScales(float scale_x, float scale_y) = 0;
  virtual void SwapScalesClockwise() = 0;
  virtual void SwapScalesCounterclockwise() = 0;
};

}  // namespace velmora
