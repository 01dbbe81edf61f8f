/*
 * Holds the position, size and pixel rows of one rectangle, with the rows in a single heap buffer
 * of stride times height bytes. The constructor tries the allocation, IsReady tells whether it
 * worked, GetMutableData gives access for filling the rows, and Reverse then flips them in place.
 */
#include "velmora/render/gl/ImagePart.h"

#include <cstring>
#include <new>

#include "velmora/Log.h"

namespace velmora {

// The buffer size is multiplied as std::size_t because a 32-bit product could wrap: 65536 times
// 65536 would become 0.
ImagePart::ImagePart(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                     std::uint32_t stride)
    : x_(x),
      y_(y),
      width_(width),
      height_(height),
      stride_(stride),
      data_(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(stride) * height]) {}

std::uint32_t ImagePart::GetX() const { return x_; }

std::uint32_t ImagePart::GetY() const { return y_; }

std::uint32_t ImagePart::GetWidth() const { return width_; }

std::uint32_t ImagePart::GetHeight() const { return height_; }

std::uint32_t ImagePart::GetStride() const { return stride_; }

const std::uint8_t* ImagePart::GetData() const { return data_.get(); }

bool ImagePart::IsReady() const { return data_ != nullptr; }

std::uint8_t* ImagePart::GetMutableData() { return data_.get(); }

void ImagePart::Reverse() {
  if (!data_) return;
  std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[stride_]);
  if (!row) {
    LogCritical("[ImagePart::Reverse] Can't allocate buffer");
    return;
  }
  // Each step places two rows, so half the height is enough: with 5 rows, 0 swaps with 4 and 1
  // with 3, while row 2 stays. Height 0 or 1 swaps nothing.
  for (std::uint32_t i = 0; i < height_ / 2; ++i) {
    std::uint8_t* top = data_.get() + static_cast<std::size_t>(i) * stride_;
    std::uint8_t* bottom = data_.get() + static_cast<std::size_t>(height_ - 1 - i) * stride_;
    std::memcpy(row.get(), top, stride_);
    std::memcpy(top, bottom, stride_);
    std::memcpy(bottom, row.get(), stride_);
  }
}

}  // namespace velmora
