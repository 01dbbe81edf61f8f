#pragma once

#include <cstdint>
#include <memory>

#include "velmora/text/FreeTypeHandles.h"
#include "velmora/text/GlyphBitmap.h"
#include "velmora/text/GlyphOutlineBitmap.h"
#include "velmora/text/IGlyph.h"

namespace velmora {

// A glyph rasterised by FreeType at construction, from a face already set to the pixel size.
// The outline is the glyph's contour stroked with round caps and joins; its outside and
// inside borders are filled and summed. Neither face nor library is kept.
class Glyph : public IGlyph {
 public:
  Glyph(FreeTypeLibrary library, FreeTypeFace face, std::uint32_t font_size, std::uint32_t code,
        float outline_width);
  // The face's glyph glyph_index, as a shaper picks it; code names it in the log.
  Glyph(FreeTypeLibrary library, FreeTypeFace face, std::uint32_t font_size, std::uint32_t code,
        float outline_width, std::uint32_t glyph_index);

  bool IsReady() const override;
  std::uint32_t GetCode() const override;
  std::uint32_t GetFontSize() const override;
  std::int32_t GetWidth() const override;
  std::int32_t GetHeight() const override;
  std::int32_t GetLeft() const override;
  std::int32_t GetTop() const override;
  std::int32_t GetAdvance() const override;
  void DrawBitmap(TextBitmap& canvas, std::int32_t x, std::int32_t y) const override;
  void DrawOutline(TextBitmap& canvas, std::int32_t x, std::int32_t y) const override;
  std::size_t GetMemorySize() const override;

 private:
  void LoadGlyph(FreeTypeFace face);
  void LoadOutline(FreeTypeLibrary library, FreeTypeFace face);

  std::uint32_t font_size_;
  float outline_width_;
  std::uint32_t code;
  std::uint32_t glyph_index_ = 0;
  bool by_index_ = false;
  bool bitmap_loaded_ = false;
  bool outline_loaded_ = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t outline_width = 0;
  std::int32_t outline_height = 0;
  std::int32_t bearing_x = 0;
  std::int32_t bearing_y = 0;
  std::int32_t advance = 0;
  std::int32_t outline_left = 0;
  std::int32_t outline_top = 0;
  std::shared_ptr<GlyphBitmap> bitmap;
  std::shared_ptr<GlyphOutlineBitmap> outline;
};

}  // namespace velmora
