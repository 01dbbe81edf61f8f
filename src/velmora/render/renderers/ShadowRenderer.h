#pragma once

#include <cstdint>

#include "velmora/Size.h"

namespace velmora {

class IImageWriter;
struct OpenGLData;

// The drop shadow round the result image: four corners from built-in tables and four strips
// drawn from the built-in shadow textures, each darkest next to the image, written into the
// margins before the image itself. The duplication layer, tile_size pixels, is bound.
class ShadowRenderer {
 public:
  static constexpr std::uint32_t kMarginLeft = 8;
  static constexpr std::uint32_t kMarginRight = 8;
  static constexpr std::uint32_t kMarginTop = 8;
  static constexpr std::uint32_t kMarginBottom = 8;
  static constexpr std::uint32_t kMinimumWidth = 14;
  static constexpr std::uint32_t kMinimumHeight = 14;
  static constexpr std::uint32_t kCornerWidth = 15;
  static constexpr std::uint32_t kCornerHeight = 15;

  // The shadow of an image of image_size pixels; false when a part of it could not be made
  // (the rest is still written).
  static bool Render(const Size& image_size, const Size& tile_size, IImageWriter& writer,
                     OpenGLData& data);

 private:
  static bool RenderCorners(const Size& image_size, IImageWriter& writer);
  static bool RenderHorizontalElement(std::uint32_t y, const Size& image_size,
                                      const Size& tile_size, IImageWriter& writer,
                                      OpenGLData& data);
  static bool RenderVerticalElement(std::uint32_t x, const Size& image_size, const Size& tile_size,
                                    IImageWriter& writer, OpenGLData& data);
};

}  // namespace velmora
