#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IConversions;

// Draws a straight line between two stage points; the hit pass draws the same line in the
// hit colour of (hit kind, id, sub-id), with no extra tolerance.
class ILineRenderer : public ICheckable {
 public:
  virtual void Render(const Point& start, const Point& end, const ShapeProperties& properties,
                      const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& start,
                         const Point& end, const ShapeProperties& properties,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
