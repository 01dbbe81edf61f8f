#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Draws the dashed frame round a stage rectangle, margin window pixels outside it (doubled on
// a high-resolution view). step is the caller's animation counter: the dashes run one pixel per
// step, and the renderer sets it back to 0 when it reaches the pattern's period.
class ISelectionFrameRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, std::int16_t margin, std::uint32_t& step,
                      const IConversions& conversions) = 0;
};

}  // namespace velmora
