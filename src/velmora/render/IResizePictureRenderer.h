#pragma once

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Draws the bound duplication texture's image frame stretched into a rectangle given in
// output pixels: the preview of the image at its new size.
class IResizePictureRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, const IConversions& conversions) = 0;
};

}  // namespace velmora
