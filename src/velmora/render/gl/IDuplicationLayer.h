#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Size.h"
#include "velmora/render/gl/IBuffer.h"
#include "velmora/render/gl/ITexture.h"

namespace velmora {

// A copy of the picture drawn so far (what a blur samples), also the tile target of the result
// image. Shares its texture with the hit layer: validating one side invalidates the other.
class IDuplicationLayer : public virtual IBuffer,
                          public virtual ITexture,
                          public virtual ICheckable {
 public:
  virtual Size GetSize() const = 0;
  virtual bool IsValid() const = 0;
  // Marks the copy current and remembers three values that say what it is a copy of.
  virtual void Validate(std::uint32_t first, std::uint16_t second, std::uint8_t third) = 0;
  virtual void Invalidate() = 0;
  virtual std::uint32_t GetStampFirst() const = 0;
  virtual std::uint16_t GetStampSecond() const = 0;
  virtual std::uint8_t GetStampThird() const = 0;
};

}  // namespace velmora
