#include "velmora/doubles/MemoryImage.h"

#include <utility>

namespace velmora_test {

MemoryImage::MemoryImage(std::uint32_t width, std::uint32_t height,
                         const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel,
                         std::uint32_t stride)
    : width_(width), height_(height), stride_(stride == 0 ? width * 4 : stride) {
  bytes_.assign(static_cast<std::size_t>(stride_) * height, 0xEE);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width && x * 4 + 3 < stride_; ++x) {
      const std::uint32_t value = pixel(x, y);
      std::uint8_t* target = &bytes_[static_cast<std::size_t>(y) * stride_ + x * 4];
      target[0] = value >> 24;
      target[1] = (value >> 16) & 255;
      target[2] = (value >> 8) & 255;
      target[3] = value & 255;
    }
  }
}

MemoryImage::MemoryImage(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> bytes)
    : width_(width), height_(height), stride_(width * 4), bytes_(std::move(bytes)) {}

std::uint32_t Coordinates(std::uint32_t x, std::uint32_t y) {
  return ((x & 255) << 24) | (((x >> 8) & 255) << 16) | ((y & 255) << 8) | 255;
}

}  // namespace velmora_test
