#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"

namespace velmora {

class IConversions;

// Draws an inserted image (whose pixels it keeps) into a stage rectangle, turned by the
// rotation; the hit pass fills the image's area.
class IPictureRenderer : public ICheckable {
 public:
  virtual void Render(const Rect& rect, const Rotation& rotation,
                      const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                         const Rotation& rotation, const IConversions& conversions) = 0;
};

}  // namespace velmora
