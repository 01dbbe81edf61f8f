#include "velmora/gl/Pixels.h"

#include <glad/gl.h>

namespace velmora_test {

Rgba Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Rgba{};
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
  return Rgba{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

Pixels ReadBoundPixels(velmora::IOpenGL& gl, int width, int height) {
  Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  return pixels;
}

}  // namespace velmora_test
