#pragma once

#include <cstdint>

#include "velmora/IImagePart.h"

namespace velmora {

// A piece of the result image over built-in pixels (the shadow corners), rows back to back.
class PredefinedImagePart : public IImagePart {
 public:
  PredefinedImagePart(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                      const std::uint8_t* pixels);

  std::uint32_t GetX() const override;
  std::uint32_t GetY() const override;
  std::uint32_t GetWidth() const override;
  std::uint32_t GetHeight() const override;
  // Four bytes per pixel of the width.
  std::uint32_t GetStride() const override;
  const std::uint8_t* GetData() const override;

 private:
  std::uint32_t x_;
  std::uint32_t y_;
  std::uint32_t width_;
  std::uint32_t height_;
  const std::uint8_t* pixels_;
};

}  // namespace velmora
