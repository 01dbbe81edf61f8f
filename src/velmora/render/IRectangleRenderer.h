#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IConversions;

// Draws a rectangle in one of three styles: 0 outline, 1 filled, 2 darken the image around it
// (no outline). The hit pass fills the whole rectangle for style 1, the outline band otherwise.
class IRectangleRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, int style, const ShapeProperties& properties,
                      const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                         int style, const ShapeProperties& properties,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
