#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IConversions;

// Draws an ellipse about a stage centre with two radii (stage units), filled or outlined.
class IOvalRenderer : public ICheckable {
 public:
  virtual void Render(const Point& centre, bool filled, const ShapeProperties& properties,
                      const IConversions& conversions, float horizontal_radius,
                      float vertical_radius) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& centre,
                         bool filled, float horizontal_radius, float vertical_radius,
                         const ShapeProperties& properties, const IConversions& conversions) = 0;
};

}  // namespace velmora
