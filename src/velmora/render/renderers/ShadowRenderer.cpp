/*
 * Builds a soft shadow border around an image and hands it to an image writer as separate parts.
 * The corners are filled on the CPU from an alpha table, while the strips between them are drawn
 * with OpenGL into the bound framebuffer and read back. Render writes the corners first, then the
 * top, bottom, left and right strips. Positions are output pixels with the image starting at (8,
 * 8), so the whole output is 16 pixels wider and higher than the image.
 */
#include "velmora/render/renderers/ShadowRenderer.h"

#include <glad/gl.h>

#include <algorithm>
#include <memory>

#include "velmora/IImageWriter.h"
#include "velmora/Log.h"
#include "velmora/render/gl/DrawTexturedRect.h"
#include "velmora/render/gl/ISpecialElement.h"
#include "velmora/render/gl/ImagePart.h"
#include "velmora/render/gl/OpenGLData.h"

namespace velmora {

namespace {

// Corners are square: this one constant serves as width, height and row length of the table, which
// holds only while kCornerWidth equals kCornerHeight.
constexpr std::uint32_t kCorner = ShadowRenderer::kCornerWidth;
// The shadow's depth across each strip.
constexpr std::uint32_t kStrip = 8;

// Alpha of the top-left corner, rows from the top; the 7 x 7 block at rows and columns 8-14
// lies under the image.
constexpr std::uint8_t kCornerAlpha[kCorner][kCorner] = {
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2},
    {0, 0, 1, 1, 1, 1, 2, 3, 4, 4, 5, 6, 6, 7, 7},
    {0, 1, 1, 1, 2, 4, 5, 6, 7, 9, 10, 11, 13, 13, 13},
    {0, 1, 1, 3, 4, 6, 8, 10, 13, 16, 17, 19, 21, 22, 22},
    {1, 1, 2, 4, 7, 9, 12, 16, 19, 23, 26, 28, 31, 33, 34},
    {1, 1, 4, 6, 9, 13, 17, 22, 28, 32, 37, 40, 43, 46, 48},
    {1, 2, 5, 8, 12, 17, 22, 29, 37, 43, 49, 54, 58, 61, 64},
    {1, 3, 6, 10, 16, 22, 29, 37, 47, 55, 63, 69, 74, 79, 82},
    {1, 4, 7, 13, 19, 28, 37, 47},
    {1, 4, 9, 16, 23, 32, 43, 55},
    {1, 5, 10, 17, 26, 37, 49, 63},
    {2, 6, 11, 19, 28, 40, 54, 69},
    {2, 6, 13, 21, 31, 43, 58, 74},
    {2, 7, 13, 22, 33, 46, 61, 79},
    {2, 7, 13, 22, 34, 48, 64, 82},
};

// Takes table coordinates, so a mirrored corner must convert its row and column first. The entries
// left out of the table's rows are zero, which makes this block fully transparent.
bool UnderImage(std::uint32_t row, std::uint32_t column) { return row >= 8 && column >= 8; }

// One corner, mirrored left-right and/or top-bottom from the top-left table.
bool WriteCorner(std::uint32_t x, std::uint32_t y, bool mirror_x, bool mirror_y,
                 IImageWriter& writer) {
  // The last argument is the row stride: 15 pixels of 4 bytes, 60 bytes with no padding. The pixel
  // offsets below rely on it.
  ImagePart part(x, y, kCorner, kCorner, kCorner * 4);
  if (!part.IsReady()) {
    LogCritical("[ShadowRenderer::RenderCorners] image_part is not ready");
    return false;
  }
  std::uint8_t* pixels = part.GetMutableData();
  for (std::uint32_t row = 0; row < kCorner; ++row) {
    for (std::uint32_t column = 0; column < kCorner; ++column) {
      // Mirroring flips the index read, not the position written. With mirror_x, column 0 reads
      // table column 14 and column 14 reads column 0, so the block under the image ends up on the
      // left of a right-hand corner.
      const std::uint32_t source_row = mirror_y ? kCorner - 1 - row : row;
      const std::uint32_t source_column = mirror_x ? kCorner - 1 - column : column;
      std::uint8_t* pixel = pixels + (row * kCorner + column) * 4;
      // The shadow itself is black and varies only in alpha; the block under the image is white
      // with alpha 0.
      const std::uint8_t rgb = UnderImage(source_row, source_column) ? 255 : 0;
      pixel[0] = pixel[1] = pixel[2] = rgb;
      pixel[3] = kCornerAlpha[source_row][source_column];
    }
  }
  writer.WritePart(&part);
  return true;
}

// The bound framebuffer's bottom-left width x height pixels into a part at (x, y), rows as GL
// reads them (a strip is the same along its length).
bool WriteStripPiece(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                     IImageWriter& writer, OpenGLData& data, const char* failure) {
  ImagePart part(x, y, width, height, width * 4);
  if (!part.IsReady()) {
    LogCritical(failure);
    return false;
  }
  // Rows must be packed without gaps, because the part was created with a stride of exactly width
  // * 4 bytes.
  data.gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
  data.gl->ReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                      GL_UNSIGNED_BYTE, part.GetMutableData());
  writer.WritePart(&part);
  return true;
}

// Binds the texture that the following draw samples, so it has to succeed before the strip is
// rendered. A missing element and a failed bind are reported alike.
bool BindStripTexture(const std::shared_ptr<ISpecialElement>& image) {
  if (!image || !image->BindTexture()) {
    LogCritical("[ShadowRenderer] shadow image is nullptr");
    return false;
  }
  return true;
}

}  // namespace

// The corners need no GL, so they are written even when the GL data turns out to be incomplete and
// the result is false.
bool ShadowRenderer::Render(const Size& image_size, const Size& tile_size, IImageWriter& writer,
                            OpenGLData& data) {
  bool complete = RenderCorners(image_size, writer);
  if (!data.gl || !data.opengl_manager || !data.alpha_blending) return false;
  data.gl->ClearColor(0, 0, 0, 0);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  // The strips replace what is drawn: their alpha is read back as it is.
  data.alpha_blending->Disable();
  IOpenGLManager& manager = *data.opengl_manager;
  const std::uint32_t width = image_size.GetWidth();
  const std::uint32_t height = image_size.GetHeight();
  // The earlier result stands last in the && chain on purpose: a failure so far must not
  // short-circuit this strip. A texture that fails to bind skips only its own strip.
  complete = BindStripTexture(manager.CreateShadowImageNear1x8()) &&
             RenderHorizontalElement(0, image_size, tile_size, writer, data) && complete;
  // The bottom strip starts just below the image: for a height of 100 it covers rows 108 to 115.
  complete = BindStripTexture(manager.CreateShadowImageFar1x8()) &&
             RenderHorizontalElement(height + kMarginTop, image_size, tile_size, writer, data) &&
             complete;
  complete = BindStripTexture(manager.CreateShadowImageNear8x1()) &&
             RenderVerticalElement(0, image_size, tile_size, writer, data) && complete;
  complete = BindStripTexture(manager.CreateShadowImageFar8x1()) &&
             RenderVerticalElement(width + kMarginLeft, image_size, tile_size, writer, data) &&
             complete;
  return complete;
}

bool ShadowRenderer::RenderCorners(const Size& image_size, IImageWriter& writer) {
  // The far corners overlap the image by 7 pixels. For a width of 100 the image covers columns 8
  // to 107 and the right corners 101 to 115, the last column of the output.
  const std::uint32_t far_x = image_size.GetWidth() + 1;
  const std::uint32_t far_y = image_size.GetHeight() + 1;
  bool complete = WriteCorner(0, 0, false, false, writer);
  complete = WriteCorner(far_x, 0, true, false, writer) && complete;
  complete = WriteCorner(0, far_y, false, true, writer) && complete;
  complete = WriteCorner(far_x, far_y, true, true, writer) && complete;
  return complete;
}

bool ShadowRenderer::RenderHorizontalElement(std::uint32_t y, const Size& image_size,
                                             const Size& tile_size, IImageWriter& writer,
                                             OpenGLData& data) {
  // The strip fills the gap between the corners, from column 15 up to but not including the right
  // corner at width + 1. At the minimum width of 14 both are 15, so the corners touch and nothing
  // is drawn.
  const std::uint32_t end = image_size.GetWidth() + 1;
  const std::uint32_t piece = tile_size.GetWidth();
  // A piece is at most one tile wide so that it fits the bound framebuffer. With a width of 1000
  // and tiles of 512, end is 1001 and the pieces are 512 pixels at x = 15 and 474 at x = 527. A
  // piece that fails ends this strip.
  for (std::uint32_t x = kCorner; x < end; x += piece) {
    const std::uint32_t width = std::min(piece, end - x);
    DrawTexturedRect(static_cast<float>(width), kStrip, data, tile_size, 0, 0,
                     static_cast<float>(width), 1);
    if (!WriteStripPiece(x, y, width, kStrip, writer, data,
                         "[ShadowRenderer::RenderHorizontalElement] image_part is not ready")) {
      return false;
    }
  }
  return true;
}

bool ShadowRenderer::RenderVerticalElement(std::uint32_t x, const Size& image_size,
                                           const Size& tile_size, IImageWriter& writer,
                                           OpenGLData& data) {
  // Same scheme as the horizontal strips, along the height: an image 100 pixels high gives rows 15
  // to 100, and the bottom corners begin at 101.
  const std::uint32_t end = image_size.GetHeight() + 1;
  const std::uint32_t piece = tile_size.GetHeight();
  for (std::uint32_t y = kCorner; y < end; y += piece) {
    const std::uint32_t height = std::min(piece, end - y);
    DrawTexturedRect(kStrip, static_cast<float>(height), data, tile_size, 0, 0, 1,
                     static_cast<float>(height));
    if (!WriteStripPiece(x, y, kStrip, height, writer, data,
                         "[ShadowRenderer::RenderVerticalElement] image_part is not ready")) {
      return false;
    }
  }
  return true;
}

}  // namespace velmora
