#pragma once

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Draws the image at the size it is being resized to.
class IResizePictureRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, const IConversions& conversions) = 0;
};

}  // namespace velmora
