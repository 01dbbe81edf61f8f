#pragma once

#include <cstdint>

#include "velmora/IImagePart.h"

namespace velmora {

// Receives the annotated image when the host exports it: Begin once with the format (0 is
// 8-bit RGBA) and the size, then WritePart for each piece.
class IImageWriter {
 public:
  virtual ~IImageWriter() = default;
  virtual bool Begin(std::uint32_t format, std::uint32_t width, std::uint32_t height) = 0;
  virtual void WritePart(const IImagePart* part) = 0;
};

}  // namespace velmora
