#pragma once

#include <cstdint>

namespace velmora {

// A rectangular piece of the result image: 8-bit RGBA, rows GetStride bytes apart, the first
// row the top one; placed at (GetX, GetY) in the whole image.
class IImagePart {
 public:
  virtual ~IImagePart() = default;
  virtual std::uint32_t GetX() const = 0;
  virtual std::uint32_t GetY() const = 0;
  virtual std::uint32_t GetWidth() const = 0;
  virtual std::uint32_t GetHeight() const = 0;
  virtual std::uint32_t GetStride() const = 0;
  virtual const std::uint8_t* GetData() const = 0;
};

}  // namespace velmora
