/*
 * Rasterises one glyph twice through FreeType, as a filled bitmap and as a stroked outline, and
 * adds either image to a text canvas. Construction does all the FreeType work: LoadGlyph copies
 * the rendered coverage, then LoadOutline strokes the contour, collects both borders as spans and
 * builds an image from them. Drawing needs just those copies and the pixel offsets taken along
 * with them. Glyph coordinates have y pointing up from the baseline, canvas rows count down, so
 * drawing subtracts the top offsets.
 */
#include "velmora/text/Glyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_OUTLINE_H

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "velmora/Log.h"
#include "velmora/text/TextBitmap.h"

namespace velmora {

namespace {

// FreeType calls this while it scans an outline; user is the vector set in GlyphRenderSpans. Spans
// are appended and y still points up.
void GlyphCollectSpans(int y, int count, const FT_Span* spans, void* user) {
  auto* list = static_cast<std::vector<GlyphSpan>*>(user);
  for (int i = 0; i < count; ++i) {
    list->push_back(GlyphSpan{spans[i].x, y, spans[i].len, spans[i].coverage});
  }
}

// The cast requires a glyph in outline format, which LoadOutline checks before calling. In direct
// mode FreeType hands spans to the callback instead of filling a bitmap, and as the vector is not
// cleared, successive calls accumulate.
FT_Error GlyphRenderSpans(FT_Library library, FT_Glyph glyph, std::vector<GlyphSpan>& spans) {
  FT_Raster_Params params{};
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
  params.gray_spans = GlyphCollectSpans;
  params.user = &spans;
  return FT_Outline_Render(library, &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, &params);
}

// Adds a coverage image into the canvas with its top-left pixel at (left, top). Each row is
// cut to the canvas's columns, so a row that crosses an edge never wraps into the next one;
// a row that loses any part is reported, the part inside is still drawn.
void GlyphAddCoverage(TextBitmap& canvas, const std::uint8_t* source, std::int64_t width,
                      std::int64_t rows, std::int64_t pitch, std::int64_t left, std::int64_t top,
                      const char* what, std::uint32_t code) {
  if (width == 0 || rows == 0 || source == nullptr) return;
  const std::int64_t canvas_width = canvas.GetWidth();
  const std::int64_t canvas_height = canvas.GetHeight();
  const std::int64_t length = canvas.GetLength();
  std::uint8_t* target = canvas.GetBuffer();
  // from and to are the first and last canvas columns to draw, both inclusive. On a canvas 10
  // wide, an image 5 wide at left -2 covers columns 0 to 2; at left 8 it covers 8 and 9.
  const std::int64_t from = std::max<std::int64_t>(left, 0);
  const std::int64_t to = std::min<std::int64_t>(left + width - 1, canvas_width - 1);
  for (std::int64_t r = 0; r < rows; ++r) {
    const std::int64_t y = top + r;
    const bool row_inside = y >= 0 && y < canvas_height && length > 0;
    if (!row_inside || from != left || to != left + width - 1) {
      const std::int64_t start = left + y * canvas_width;
      LogCritical(std::string("[Glyph] Can't render the glyph") + what +
                  ". Its part is out of the bitmap bounds. Bitmap, width: " +
                  std::to_string(canvas_width) + ", height: " + std::to_string(canvas_height) +
                  ", stride: " + std::to_string(canvas_width) + ", buffer_length " +
                  std::to_string(length) + ". Symbol: " + std::to_string(code) +
                  ", code: " + std::to_string(code) + ". Dest_start_index " +
                  std::to_string(start) + ", dest_stop_index " +
                  std::to_string(start + width - 1) + ". Src_start_index " +
                  std::to_string(r * pitch));
    }
    // An image wholly beside the canvas ends up with from greater than to, and has nothing to
    // draw.
    if (!row_inside || from > to) continue;
    // Columns cut off on the left are skipped in the source as well: with left -2 and from 0,
    // reading starts at the third pixel.
    const std::uint8_t* in = source + r * pitch + (from - left);
    std::uint8_t* out = target + y * canvas_width + from;
    for (std::int64_t i = 0; i <= to - from; ++i) {
      // Neighbouring glyphs may overlap, so coverage adds up and stops at 255: 200 and 100 give
      // 255, where a plain byte would wrap to 44.
      const int sum = out[i] + in[i];
      out[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
  }
}

}  // namespace

Glyph::Glyph(FreeTypeLibrary library, FreeTypeFace face, std::uint32_t font_size,
             std::uint32_t code, float outline_width)
    : font_size_(font_size), outline_width_(outline_width), code(code) {
  // Both loads use the face's single glyph slot, so LoadGlyph must have copied its results before
  // LoadOutline loads into the slot again.
  LoadGlyph(face);
  LoadOutline(library, face);
}

Glyph::Glyph(FreeTypeLibrary library, FreeTypeFace face, std::uint32_t font_size,
             std::uint32_t code, float outline_width, std::uint32_t glyph_index)
    : font_size_(font_size), outline_width_(outline_width), code(code),
      glyph_index_(glyph_index), by_index_(true) {
  LoadGlyph(face);
  LoadOutline(library, face);
}

void Glyph::LoadGlyph(FreeTypeFace face) {
  const FT_UInt index = by_index_ ? glyph_index_ : FT_Get_Char_Index(face, code);
  // The light target hints vertically only, which leaves the horizontal shape of the letter alone.
  const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT);
  if (error != 0) {
    LogCritical("[Glyph::LoadGlyph] Error when loading glyph for the symbol: " +
                std::to_string(code) + " (code: " + std::to_string(code) +
                "). Error code: " + std::to_string(error));
    return;
  }
  bitmap_loaded_ = true;
  FT_GlyphSlot slot = face->glyph;
  FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
  // FreeType metrics count 64ths of a pixel, so the shift gives whole pixels rounded down: 650
  // becomes 10.
  width = static_cast<std::int32_t>(slot->metrics.width >> 6);
  height = static_cast<std::int32_t>(slot->metrics.height >> 6);
  bearing_x = static_cast<std::int32_t>(slot->metrics.horiBearingX >> 6);
  bearing_y = static_cast<std::int32_t>(slot->metrics.horiBearingY >> 6);
  advance = static_cast<std::int32_t>(slot->metrics.horiAdvance >> 6);
  // The slot's buffer belongs to the face and is overwritten by the next load, hence the copy.
  bitmap.reset(new (std::nothrow) GlyphBitmap(static_cast<std::uint16_t>(slot->bitmap.width),
                                              static_cast<std::uint16_t>(slot->bitmap.rows),
                                              static_cast<std::uint16_t>(slot->bitmap.pitch),
                                              slot->bitmap.buffer));
}

void Glyph::LoadOutline(FreeTypeLibrary library, FreeTypeFace face) {
  FT_Stroker stroker = nullptr;
  FT_Glyph glyph = nullptr;
  std::vector<GlyphSpan> spans;
  // Each way out after a FreeType object was made runs this once; the null checks let it serve at
  // whatever stage the work stopped.
  const auto finish = [&] {
    if (glyph != nullptr) FT_Done_Glyph(glyph);
    if (stroker != nullptr) FT_Stroker_Done(stroker);
  };
  const auto report = [&](const char* message, FT_Error error) {
    LogCritical(std::string("[Glyph::LoadOutline] ") + message +
                " Error code: " + std::to_string(error));
    finish();
  };
  // A stroked border that is not an outline cannot be rendered into spans.
  const auto is_outline = [&] {
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) return true;
    LogCritical(
        "[Glyph::LoadOutline] Can't create an outline. The output format doesn't match the "
        "expected one.");
    finish();
    return false;
  };

  const FT_UInt index = by_index_ ? glyph_index_ : FT_Get_Char_Index(face, code);
  // Embedded bitmaps are ignored, since the stroker needs a contour.
  FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP);
  if (error != 0) return report("Can't load the glyph outline", error);
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    LogCritical(
        "[Glyph::LoadOutline] Can't load the symbol. The output format doesn't match the "
        "expected one.");
  }
  error = FT_Stroker_New(library, &stroker);
  if (error != 0) return report("Can't create a new stroker", error);
  // The stroker takes its radius in 64ths of a pixel, so a width of 1.5 becomes 96 and the border
  // lies 1.5 pixels from the contour.
  FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline_width_ * 64.0f), FT_STROKER_LINECAP_ROUND,
                 FT_STROKER_LINEJOIN_ROUND, 0);

  // The first pass strokes the outside border, the second the inside one. Each needs a fresh copy
  // from the slot, because FT_Glyph_StrokeBorder replaces the glyph it is given with the border
  // and destroys the original.
  for (const FT_Bool inside : {false, true}) {
    error = FT_Get_Glyph(face->glyph, &glyph);
    if (error != 0) return report("Can't load glyph", error);
    error = FT_Glyph_StrokeBorder(&glyph, stroker, inside, true);
    if (error != 0) return report("Can't create an outline", error);
    if (!is_outline()) return;
    error = GlyphRenderSpans(library, glyph, spans);
    if (error != 0) return report("Can't render the outline", error);
    FT_Done_Glyph(glyph);
    // Cleared so that finish does not free the same glyph again.
    glyph = nullptr;
  }

  // A glyph without contours, such as a space, yields no spans but still gets an outline object of
  // size 0, so it counts as loaded.
  outline.reset(new (std::nothrow) GlyphOutlineBitmap(spans));
  if (outline) {
    outline_width = outline->GetWidth();
    outline_height = outline->GetRows();
    outline_left = outline->GetLeft();
    outline_top = outline->GetTop();
    outline_loaded_ = true;
  }
  finish();
}

bool Glyph::IsReady() const { return bitmap_loaded_ && outline_loaded_; }

std::uint32_t Glyph::GetCode() const { return code; }

std::uint32_t Glyph::GetFontSize() const { return font_size_; }

std::int32_t Glyph::GetWidth() const { return std::max(width, outline_width); }

std::int32_t Glyph::GetHeight() const { return std::max(height, outline_height); }

// The leftmost edge of either image: a bearing of 1 and an outline starting at -1 give -1.
std::int32_t Glyph::GetLeft() const { return std::min(bearing_x, outline_left); }

// With y pointing up the higher edge is the larger value: 10 for the bitmap and 12 for the outline
// give 12.
std::int32_t Glyph::GetTop() const { return std::max(bearing_y, outline_top); }

std::int32_t Glyph::GetAdvance() const { return advance; }

// The point (x, y) is the pen position on the baseline: with y 20 and bearing_y 12 the image's
// first row lands on canvas row 8. The sums are made in 64 bits, so extreme positions cannot
// overflow.
void Glyph::DrawBitmap(TextBitmap& canvas, std::int32_t x, std::int32_t y) const {
  if (!bitmap) return;
  GlyphAddCoverage(canvas, bitmap->GetBuffer(), bitmap->GetWidth(), bitmap->GetRows(),
                   bitmap->GetPitch(), static_cast<std::int64_t>(x) + bearing_x,
                   static_cast<std::int64_t>(y) - bearing_y, "", code);
}

// outline_top is exclusive, so the scanline just above the baseline, y 0, lands on the canvas row
// just above the pen's.
void Glyph::DrawOutline(TextBitmap& canvas, std::int32_t x, std::int32_t y) const {
  if (!outline) return;
  GlyphAddCoverage(canvas, outline->GetBuffer(), outline->GetWidth(), outline->GetRows(),
                   outline->GetPitch(), static_cast<std::int64_t>(x) + outline_left,
                   static_cast<std::int64_t>(y) - outline_top, " outline", code);
}

// Counts the objects and their pixel rows from the stored sizes, without allocator overhead.
// FontCache charges this amount against its byte budget.
std::size_t Glyph::GetMemorySize() const {
  std::size_t size = sizeof(Glyph);
  if (bitmap) size += sizeof(GlyphBitmap) + static_cast<std::size_t>(bitmap->GetRows()) * bitmap->GetPitch();
  if (outline) {
    size += sizeof(GlyphOutlineBitmap) + static_cast<std::size_t>(outline->GetRows()) * outline->GetPitch();
  }
  return size;
}

}  // namespace velmora
