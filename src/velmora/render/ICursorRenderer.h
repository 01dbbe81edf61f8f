#pragma once

#include "velmora/ICheckable.h"
#include "velmora/Point.h"

namespace velmora {

class IConversions;

// Draws the text caret between two stage points.
class ICursorRenderer : public ICheckable {
 public:
  virtual void Render(const Point& top, const Point& bottom, const IConversions& conversions) = 0;
};

}  // namespace velmora
