#pragma once

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"

namespace velmora {

class IConversions;

// Draws the host image, whose pixels it keeps, into a stage rectangle turned by the rotation.
class IBackImageRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, const Rotation& rotation,
                      const IConversions& conversions) = 0;
};

}  // namespace velmora
