#pragma once

#include <cstdint>

#include "velmora/Size.h"

namespace velmora {

// An 8-bit RGBA bitmap handed in by the host: rows top first, 4 bytes per pixel, GetStride
// bytes apart. It is only guaranteed to live for the call that received it: the engine copies
// what it needs during that call.
class IImage {
 public:
  virtual ~IImage() = default;
  // Reserved; the host's images answer 0 and the engine does not rely on it.
  virtual std::uint32_t GetFormat() const = 0;
  virtual Size GetSize() const = 0;
  virtual std::uint32_t GetStride() const = 0;
  virtual const std::uint8_t* GetData() const = 0;
};

}  // namespace velmora
