#pragma once

namespace velmora {

// A tile's place in its image as fractions of the image's width and height: left and right are
// its first and end column, bottom and top its first and end row, rows counted from the first
// row of the image data.
struct TextureRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  constexpr bool operator==(const TextureRect&) const = default;
};

}  // namespace velmora
