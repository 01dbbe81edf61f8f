#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "velmora/IImage.h"

namespace velmora_test {

// An RGBA image in memory, as a host hands one in; rows may be padded.
class MemoryImage : public velmora::IImage {
 public:
  // pixel(x, y) gives the four bytes of each pixel; stride 0 means width x 4.
  MemoryImage(std::uint32_t width, std::uint32_t height,
              const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel,
              std::uint32_t stride = 0);
  // Rows of width x 4 bytes, top row first.
  MemoryImage(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> bytes);

  std::uint32_t GetFormat() const override { return 0; }
  velmora::Size GetSize() const override { return velmora::Size(width_, height_); }
  std::uint32_t GetStride() const override { return stride_; }
  const std::uint8_t* GetData() const override { return bytes_.data(); }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t stride_;
  std::vector<std::uint8_t> bytes_;
};

// Red and green count the column, blue the row: every pixel of a small image differs.
std::uint32_t Coordinates(std::uint32_t x, std::uint32_t y);

}  // namespace velmora_test
