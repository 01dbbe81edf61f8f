#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IConversions;

// Draws an arrow from its tail to its head (stage points); GetBounds answers the stage
// rectangle of the outline, which the arrow shape uses for its own bounds.
class IArrowRenderer : public ICheckable {
 public:
  virtual void Render(const Point& tail, const Point& head, const ShapeProperties& properties,
                      const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& tail,
                         const Point& head, const ShapeProperties& properties,
                         const IConversions& conversions) = 0;
  virtual Rect GetBounds(const Point& tail, const Point& head, const ShapeProperties& properties,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
