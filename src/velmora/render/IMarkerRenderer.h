#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"

namespace velmora {

class IConversions;

// Draws a marker handle of a fixed view size round its stage position, and its hit footprint.
class IMarkerRenderer : public ICheckable {
 public:
  virtual void Render(const Point& position, const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& position,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
