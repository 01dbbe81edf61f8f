#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Draws the running dashed border margin view pixels outside a stage rectangle. The step is the
// phase of the dashes; the renderer sets it back to 0 when it reaches the pattern's period.
class ISelectionFrameRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, std::int16_t margin, std::uint32_t& step,
                      const IConversions& conversions) = 0;
};

}  // namespace velmora
