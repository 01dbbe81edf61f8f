#pragma once

#include "velmora/Rect.h"

namespace velmora {

// Told when the image frame moved or changed size (the visible positioning keeps the content
// where it was on the screen).
class IFrameRectChangedHandler {
 public:
  virtual ~IFrameRectChangedHandler() = default;
  virtual void OnFrameRectChanged(const Rect& previous, const Rect& current, float scale_x,
                                  float scale_y) = 0;
};

}  // namespace velmora
