#pragma once

#include <cstdint>
#include <memory>

#include "velmora/IImagePart.h"

namespace velmora {

// A piece of the result image read back from a framebuffer: RGBA rows stride bytes apart, in
// an owned buffer that is not cleared. Read back bottom row first, it is made top row first
// with Reverse.
class ImagePart : public IImagePart {
 public:
  // The buffer may be missing after a failed allocation: test IsReady.
  ImagePart(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
            std::uint32_t stride);

  std::uint32_t GetX() const override;
  std::uint32_t GetY() const override;
  std::uint32_t GetWidth() const override;
  std::uint32_t GetHeight() const override;
  std::uint32_t GetStride() const override;
  const std::uint8_t* GetData() const override;

  bool IsReady() const;
  std::uint8_t* GetMutableData();
  // Swaps the rows top to bottom; unchanged (after a critical log) when no row buffer can be had.
  void Reverse();

 private:
  std::uint32_t x_;
  std::uint32_t y_;
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t stride_;
  std::unique_ptr<std::uint8_t[]> data_;
};

}  // namespace velmora
