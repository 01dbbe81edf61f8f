/*
 * Describes a rectangle of an image by its place, size and a borrowed pixel pointer, which has to
 * outlive the object.
 */
#include "velmora/render/gl/PredefinedImagePart.h"

namespace velmora {

PredefinedImagePart::PredefinedImagePart(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                         std::uint32_t height, const std::uint8_t* pixels)
    : x_(x), y_(y), width_(width), height_(height), pixels_(pixels) {}

std::uint32_t PredefinedImagePart::GetX() const { return x_; }

std::uint32_t PredefinedImagePart::GetY() const { return y_; }

std::uint32_t PredefinedImagePart::GetWidth() const { return width_; }

std::uint32_t PredefinedImagePart::GetHeight() const { return height_; }

// In bytes, with no padding between rows: a width of 10 gives 40, so row 2 starts at byte 80.
std::uint32_t PredefinedImagePart::GetStride() const { return width_ * 4; }

const std::uint8_t* PredefinedImagePart::GetData() const { return pixels_; }

}  // namespace velmora
