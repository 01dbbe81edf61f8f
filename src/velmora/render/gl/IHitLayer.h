#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/render/gl/IBuffer.h"

namespace velmora {

struct OpenGLData;

// Every visible element painted in the colour of its hit key; one pixel tells what lies under
// the pointer. Shares its texture with the duplication layer.
class IHitLayer : public virtual IBuffer, public virtual ICheckable {
 public:
  virtual bool IsValid() const = 0;
  virtual void Invalidate() = 0;
  virtual void Validate() = 0;
  // Reads the pixel at (x, y), layer pixels from the bottom left, and decodes its key with the
  // data's hit colour codec. A point outside the layer reads nothing: false, out-values untouched.
  virtual bool ReadHit(std::uint32_t x, std::uint32_t y, const OpenGLData& data, int& kind,
                       std::uint16_t& id, std::uint8_t& sub_id) = 0;
};

}  // namespace velmora
