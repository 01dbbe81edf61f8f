#pragma once

#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Elements that the image frame must contain: the scene grows the frame to their bounds.
class IBound {
 public:
  virtual ~IBound() = default;
  virtual bool IsBound() const = 0;
  // Everything the element paints, shadow included, in stage coordinates.
  virtual Rect GetBounds(const IConversions& conversions) const = 0;
};

}  // namespace velmora
