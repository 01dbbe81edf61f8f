#pragma once

#include <cstdint>

namespace velmora {

// Width and height in whole pixels (image, view or window pixels).
class Size {
 public:
  constexpr Size() = default;
  constexpr Size(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {}

  constexpr std::uint32_t GetWidth() const { return width_; }
  constexpr std::uint32_t GetHeight() const { return height_; }
  constexpr bool IsEmpty() const { return width_ == 0 || height_ == 0; }

  constexpr bool operator==(const Size&) const = default;

 private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace velmora
