#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Draws the crop area over the dimmed image, and its hit footprint.
class ICropHighlighterRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
