#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"

namespace velmora {

class IConversions;

// Draws the marker image centred on a stage point, in window pixels whatever the zoom; the hit
// pass fills the image's square in the hit colour of (hit kind, id, sub-id).
class IMarkerRenderer : public ICheckable {
 public:
  virtual void Render(const Point& position, const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& position,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
