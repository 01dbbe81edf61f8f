#pragma once

#include <cstdint>
#include <vector>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IConversions;

// Draws a pencil stroke: points relative to a move offset. The highlighter flag doubles the
// width; while being_drawn the plain drawing is used, otherwise the smooth curve. Fewer than
// two points draw nothing. GetBounds answers the stage rectangle of the drawn curve.
class IBrushRenderer : public ICheckable {
 public:
  virtual void Render(const std::vector<Point>& points, const Point& move_offset, bool highlighter,
                      const ShapeProperties& properties, bool being_drawn,
                      const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                         const std::vector<Point>& points, const Point& move_offset,
                         bool highlighter, const ShapeProperties& properties,
                         const IConversions& conversions) = 0;
  virtual Rect GetBounds(const std::vector<Point>& points) = 0;
};

}  // namespace velmora
