#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Dims the whole view outside a stage rectangle (the crop being chosen). Its hit pass clears
// the hit target first: while cropping nothing else can be hit.
class ICropHighlighterRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
