#pragma once

#include "velmora/ICheckable.h"
#include "velmora/Point.h"

namespace velmora {

class IConversions;

// Draws the text caret from its top to its bottom stage point: a dark bar with a light halo.
class ICursorRenderer : public ICheckable {
 public:
  virtual void Render(const Point& top, const Point& bottom, const IConversions& conversions) = 0;
};

}  // namespace velmora
