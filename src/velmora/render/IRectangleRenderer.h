#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"
#include "velmora/model/RectangleStyle.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IConversions;

// Draws a rectangle in its style: an outline, filled, or the image around it darkened (no
// outline). The hit pass fills the whole rectangle when filled, the outline band otherwise.
class IRectangleRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, RectangleStyle style, const ShapeProperties& properties,
                      const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                         RectangleStyle style, const ShapeProperties& properties,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
