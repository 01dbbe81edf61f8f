#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/IImage.h"

namespace bench {

// A full-HD, photo-like picture the editor benchmarks draw on: smooth colour with fine detail,
// RGBA, made once.
constexpr int kPhotoWidth = 1920;
constexpr int kPhotoHeight = 1080;

inline const std::vector<std::uint8_t>& PhotoBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> made(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 4);
    for (int y = 0; y < kPhotoHeight; ++y) {
      for (int x = 0; x < kPhotoWidth; ++x) {
        std::uint8_t* pixel = &made[(static_cast<std::size_t>(y) * kPhotoWidth + x) * 4];
        pixel[0] = static_cast<std::uint8_t>(x * 255 / kPhotoWidth);
        pixel[1] = static_cast<std::uint8_t>(y * 255 / kPhotoHeight);
        pixel[2] = static_cast<std::uint8_t>(((x / 7) ^ (y / 5)) * 13);
        pixel[3] = 255;
      }
    }
    return made;
  }();
  return bytes;
}

// The picture as the engine takes an image.
class Photo : public velmora::IImage {
 public:
  std::uint32_t GetFormat() const override { return 0; }
  velmora::Size GetSize() const override { return velmora::Size(kPhotoWidth, kPhotoHeight); }
  std::uint32_t GetStride() const override { return kPhotoWidth * 4; }
  const std::uint8_t* GetData() const override { return PhotoBytes().data(); }
};

}  // namespace bench
