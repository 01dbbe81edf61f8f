#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/text/FontChain.h"
#include "velmora/text/GlyphOutlineBitmap.h"
#include "velmora/text/IGlyph.h"
#include "velmora/text/TextBitmap.h"

using velmora::GlyphOutlineBitmap;
using velmora::GlyphSpan;
using velmora::IGlyph;
using velmora::TextBitmap;
using velmora_test::ScopedLogger;

namespace glyph_test {

std::shared_ptr<IGlyph> DejaVuGlyph(std::uint32_t code, std::uint32_t size,
                                    float outline_width = 1.5f) {
  static const auto chain = [] {
    auto made = std::make_shared<velmora::FontChain>();
    EXPECT_TRUE(made->AddFontFromFile(velmora_test::kDejaVuSans));
    return made;
  }();
  auto glyph = chain->GetGlyph(size, code, outline_width);
  EXPECT_TRUE(glyph && glyph->IsReady());
  return glyph;
}

std::uint8_t At(const TextBitmap& canvas, int x, int y) {
  return canvas.GetBuffer()[y * canvas.GetWidth() + x];
}

using Draw = void (IGlyph::*)(TextBitmap&, std::int32_t, std::int32_t) const;

}  // namespace glyph_test

using glyph_test::At;
using glyph_test::DejaVuGlyph;

TEST(Glyph, ASpaceDrawsNothingButAdvancesThePen) {
  const auto space = DejaVuGlyph(' ', 20);
  TextBitmap canvas(40, 40);
  space->DrawBitmap(canvas, 10, 30);
  EXPECT_TRUE(std::all_of(canvas.GetBuffer(), canvas.GetBuffer() + canvas.GetLength(),
                          [](std::uint8_t v) { return v == 0; }));
  EXPECT_GT(space->GetAdvance(), 0);
  EXPECT_EQ(space->GetCode(), static_cast<std::uint32_t>(' '));
  EXPECT_EQ(space->GetFontSize(), 20u);
}

TEST(Glyph, OverlappingGlyphsAddTheirCoverageAndClipAt255) {
  const auto o = DejaVuGlyph('o', 30);
  TextBitmap once(40, 40);
  TextBitmap twice(40, 40);
  o->DrawBitmap(once, 5, 30);
  o->DrawBitmap(twice, 5, 30);
  o->DrawBitmap(twice, 5, 30);
  int partial = 0;
  int clipped = 0;
  for (std::int64_t i = 0; i < once.GetLength(); ++i) {
    const int single = once.GetBuffer()[i];
    EXPECT_EQ(twice.GetBuffer()[i], std::min(255, 2 * single)) << "pixel " << i;
    partial += single > 0 && single < 128;
    clipped += single > 128;
  }
  EXPECT_GT(partial, 0);
  EXPECT_GT(clipped, 0);
}

// A glyph drawn into a small canvas shows exactly the part of a large canvas that the small
// one covers, wherever it crosses an edge: rows are cut, never wrapped into the next row.
TEST(Glyph, DrawingIsCutAtTheCanvasEdges) {
  const auto w = DejaVuGlyph('W', 40, 3.0f);
  const int margin = 60;
  const int pen_x = margin;
  const int pen_y = margin + w->GetTop();
  struct Window {
    int x, y, width, height;
    const char* what;
  };
  const int left = pen_x + w->GetLeft();
  const int top = pen_y - w->GetTop();
  const int right = left + w->GetWidth();
  const int bottom = top + w->GetHeight();
  const Window windows[] = {
      {left + 5, top - 2, 90, 10, "crossing the left edge"},
      {right - 20, top - 2, 60, w->GetHeight() + 4, "crossing the right edge"},
      {left + 3, top - 2, w->GetWidth() - 6, w->GetHeight() + 4, "crossing both sides"},
      {left - 2, top + 10, w->GetWidth() + 4, 20, "crossing the top"},
      {left - 2, bottom - 8, w->GetWidth() + 4, 20, "crossing the bottom"},
      {left + 3, top + 3, 10, 10, "crossing left and top"},
      {right + 1, top, 10, 10, "beside the glyph"},
  };
  for (const auto draw : {static_cast<glyph_test::Draw>(&IGlyph::DrawBitmap),
                          static_cast<glyph_test::Draw>(&IGlyph::DrawOutline)}) {
    TextBitmap whole(right + margin, bottom + margin);
    (w.get()->*draw)(whole, pen_x, pen_y);
    for (const Window& window : windows) {
      ScopedLogger quiet;
      TextBitmap part(window.width, window.height);
      (w.get()->*draw)(part, pen_x - window.x, pen_y - window.y);
      int inked = 0;
      for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
          ASSERT_EQ(At(part, x, y), At(whole, window.x + x, window.y + y))
              << window.what << " at " << x << "," << y;
          inked += At(part, x, y) > 0;
        }
      }
      if (std::string(window.what) != "beside the glyph") {
        EXPECT_GT(inked, 0) << window.what;
      }
    }
  }
}

TEST(Glyph, RowsThatLeaveTheCanvasAreReportedOneByOne) {
  ScopedLogger logger;
  const auto l = DejaVuGlyph('l', 30);
  TextBitmap canvas(30, 40);
  // The box (glyph and outline) starts four rows above the canvas; the glyph's bitmap, a
  // little lower inside the outline, two to four rows.
  l->DrawBitmap(canvas, 5 - l->GetLeft(), l->GetTop() - 4);
  const auto reported = std::count_if(
      logger->critical.begin(), logger->critical.end(), [](const std::string& message) {
        return message.rfind(
                   "[Glyph] Can't render the glyph. Its part is out of the bitmap bounds. Bitmap, "
                   "width: 30, height: 40, stride: 30, buffer_length 1200. Symbol: 108, code: 108.",
                   0) == 0;
      });
  EXPECT_GE(reported, 2);
  EXPECT_LE(reported, 4);
  // The rows inside are drawn.
  int inked = 0;
  for (int x = 0; x < 30; ++x) inked += At(canvas, x, 0) > 0;
  EXPECT_GT(inked, 0);

  logger->critical.clear();
  l->DrawBitmap(canvas, 5 - l->GetLeft(), l->GetTop());
  EXPECT_TRUE(logger->critical.empty());
}

TEST(Glyph, TheOutlineCoversTheGlyphGrownByTheStrokeRadius) {
  const auto o = DejaVuGlyph('o', 40, 3.0f);
  TextBitmap glyph(80, 80);
  TextBitmap outline(80, 80);
  o->DrawBitmap(glyph, 20, 60);
  o->DrawOutline(outline, 20, 60);
  int glyph_pixels = 0;
  int rim_pixels = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (At(glyph, x, y) > 0) {
        ++glyph_pixels;
        EXPECT_GT(At(outline, x, y), 0) << x << "," << y;
      } else if (At(outline, x, y) > 0) {
        ++rim_pixels;
      }
    }
  }
  EXPECT_GT(glyph_pixels, 100);
  EXPECT_GT(rim_pixels, glyph_pixels / 4);
  // A wider stroke gives a larger outline.
  const auto thin = DejaVuGlyph('o', 40, 1.0f);
  EXPECT_GT(o->GetWidth(), thin->GetWidth());
}

TEST(GlyphOutlineBitmap, SpansFillTheirRowsWithYFlipped) {
  ScopedLogger logger;
  const GlyphOutlineBitmap bitmap({GlyphSpan{2, 0, 3, 100}, GlyphSpan{1, 1, 5, 50},
                                   GlyphSpan{1, 1, 2, 250}});
  EXPECT_EQ(bitmap.GetLeft(), 1);
  EXPECT_EQ(bitmap.GetRight(), 7);
  EXPECT_EQ(bitmap.GetBottom(), 0);
  EXPECT_EQ(bitmap.GetTop(), 2);
  ASSERT_EQ(bitmap.GetWidth(), 6);
  ASSERT_EQ(bitmap.GetRows(), 2);
  EXPECT_EQ(bitmap.GetPitch(), 6);
  const std::vector<std::uint8_t> rows(bitmap.GetBuffer(), bitmap.GetBuffer() + 12);
  EXPECT_EQ(rows, (std::vector<std::uint8_t>{255, 255, 50, 50, 50, 0,  //
                                             0, 100, 100, 100, 0, 0}));
  EXPECT_TRUE(logger->critical.empty());

  const GlyphOutlineBitmap none({});
  EXPECT_EQ(none.GetWidth(), 0);
  EXPECT_EQ(none.GetRows(), 0);
}

TEST(GlyphOutlineBitmap, AnIndexOutsideTheBufferIsRefusedWithItsNumbers) {
  ScopedLogger logger;
  EXPECT_TRUE(GlyphOutlineBitmap::IsIndexInBounds(0, 4));
  EXPECT_TRUE(GlyphOutlineBitmap::IsIndexInBounds(3, 4));
  EXPECT_FALSE(GlyphOutlineBitmap::IsIndexInBounds(4, 4));
  EXPECT_FALSE(GlyphOutlineBitmap::IsIndexInBounds(-1, 4));
  EXPECT_EQ(logger->critical,
            (std::vector<std::string>{
                "[GlyphOutlineBitmap[IsIndexInBounds]] Index is out of bounds. Index: 4, buffer "
                "size: 4",
                "[GlyphOutlineBitmap[IsIndexInBounds]] Index is out of bounds. Index: -1, buffer "
                "size: 4"}));
}

TEST(TextBitmap, StartsZeroedAndTakesANegativeSizeAsNothing) {
  TextBitmap canvas(3, 2);
  EXPECT_TRUE(canvas.IsReady());
  EXPECT_EQ(canvas.GetLength(), 6);
  EXPECT_TRUE(std::all_of(canvas.GetBuffer(), canvas.GetBuffer() + 6,
                          [](std::uint8_t v) { return v == 0; }));
  canvas.GetBuffer()[4] = 9;
  canvas.Clear();
  EXPECT_EQ(canvas.GetBuffer()[4], 0);

  TextBitmap none(-5, 4);
  EXPECT_EQ(none.GetWidth(), 0);
  EXPECT_EQ(none.GetHeight(), 4);
  EXPECT_EQ(none.GetLength(), 0);
  ScopedLogger logger;
  DejaVuGlyph('A', 12)->DrawBitmap(none, 0, 10);
  EXPECT_FALSE(logger->critical.empty());
}

TEST(Glyph, ItsMemoryCountsBothCoverageImages) {
  const auto small = DejaVuGlyph('W', 20);
  const auto large = DejaVuGlyph('W', 80);
  // The outline's image alone spans the whole box.
  EXPECT_GE(large->GetMemorySize(),
            static_cast<std::size_t>(large->GetWidth() * large->GetHeight()));
  EXPECT_GT(large->GetMemorySize(), 8 * small->GetMemorySize() / 2);
}
