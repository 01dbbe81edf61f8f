#pragma once

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Outlines a stage rectangle.
class IImageFrameRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, const IConversions& conversions) = 0;
};

}  // namespace velmora
