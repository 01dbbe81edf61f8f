#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/Measures.h"
#include "velmora/ResultCode.h"
#include "velmora/ScreenPoint.h"
#include "velmora/Size.h"
#include "velmora/model/IFrameRectChangedHandler.h"
#include "velmora/model/IMeasuresChangedObserver.h"
#include "velmora/model/IRenderConsiderable.h"
#include "velmora/model/ObserverList.h"

namespace velmora {

class IConversions;

// Window size, zoom (view pixels per image pixel) and scroll offsets (the view position of the
// image's minimum corner). Keeps the image placed sensibly: an image larger than the window can
// be scrolled but never shows a gap at one side while it overflows at the other; a smaller one
// is centred. Zoom changes answer 2 when the zoom was limited to 0.1 or 4.0.
class IVisiblePositioning : public IFrameRectChangedHandler,
                            public ICheckable,
                            public virtual IRenderConsiderable {
 public:
  virtual Size GetWindowSize() const = 0;
  // 17 for an empty size.
  virtual ResultCode ResizeWindow(const Size& size) = 0;
  // Fits the whole image into the window, never enlarging beyond the image scale factor.
  // 32 without a window size, 17 when the image has no size.
  virtual ResultCode Fit() = 0;
  // Zoom to the image scale factor about the centre.
  virtual ResultCode ScaleOneToOne(const ScreenPoint& centre) = 0;
  // Multiplies the zoom by relative, keeping the centre in place; 17 for relative <= 0.
  virtual ResultCode SetScale(const ScreenPoint& centre, float relative) = 0;
  // The inverses of Measures' x and y.
  virtual ResultCode SetBaseX(std::int32_t base_x) = 0;
  virtual ResultCode SetBaseY(std::int32_t base_y) = 0;
  // The zoom that counts as 1:1; the zoom keeps its ratio to it. 17 for a factor that is not
  // positive.
  virtual ResultCode SetImageScaleFactor(float factor) = 0;
  // 17 for 0.1 or less.
  virtual ResultCode SetBackingScaleFactor(float factor) = 0;
  // 17 for 0.1 or less.
  virtual ResultCode SetDisplayScaleFactor(float factor) = 0;
  virtual Measures GetMeasures() const = 0;
  virtual float GetDisplayScaleFactor() const = 0;
  // A snapshot for converting between spaces; empty when it cannot be made.
  virtual std::shared_ptr<IConversions> CreateConversions() const = 0;
  virtual ObserverList<IMeasuresChangedObserver>& GetMeasuresChangedObservers() = 0;
};

}  // namespace velmora
