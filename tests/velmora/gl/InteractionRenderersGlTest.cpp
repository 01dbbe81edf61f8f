// The interaction elements' renderers drawn on Mesa with the image frame at (40, 30), a stage
// scale of 1.5, at backing scale 1 and 2.
#include <glad/gl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/renderers/BackImageRenderer.h"
#include "velmora/render/renderers/CropHighlighterRenderer.h"
#include "velmora/render/renderers/CursorRenderer.h"
#include "velmora/render/renderers/ImageFrameRenderer.h"
#include "velmora/render/renderers/MarkerRenderer.h"
#include "velmora/render/renderers/RectangleRenderer.h"
#include "velmora/render/renderers/ResizePictureRenderer.h"
#include "velmora/render/renderers/SelectionFrameRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;
using velmora_test::DecodedHit;
using velmora_test::Describe;
using velmora_test::MemoryImage;
using velmora_test::Pixels;
using velmora_test::Rgba;

// Checks each interaction renderer by drawing it on a plainly cleared target, reading the pixels
// back and comparing them with positions worked out from the conversions. Hit shapes go through a
// separate pass and are decoded to kind and ids. Where a loop runs over backing scales, the target
// is cleared again for each pass, or the previous pass would show through. Input that must draw
// nothing is checked by resetting the draw counter first and expecting zero draws. Window x is
// (stage x - 40) * 1.5 * zoom + 6 and window y is (stage y - 30) * 1.5 * zoom + 4, with y growing
// upwards.
const Rgba kMidGrey{128, 128, 128, 255};
// Also what a hit pixel holds where nothing can be hit: zero colour with full alpha.
const Rgba kDashBlack{0, 0, 0, 255};

// Reads red alone, which is enough for grey shades. The clear colours used with it, 0.2 (51) and
// 0.5 (128), stay below the limit.
bool IsBright(const Rgba& pixel) { return pixel[0] > 180; }

class InteractionRenderersGlTest : public velmora_test::RendererGlTest {
 protected:
  void SetUp() override {
    RendererGlTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the renderers would be built on a fixture that is not set up.
    if (HasFatalFailure()) return;
    markers = std::make_shared<velmora::MarkerRenderer>(data);
    frames = std::make_shared<velmora::SelectionFrameRenderer>(data);
    caret = std::make_shared<velmora::CursorRenderer>(data);
    crop = std::make_shared<velmora::CropHighlighterRenderer>(data);
    resize = std::make_shared<velmora::ResizePictureRenderer>(data);
    image_frame = std::make_shared<velmora::ImageFrameRenderer>(data);
    // The list type is spelled out because the pointers have different types and would not deduce
    // to one. A renderer that is not ready ends SetUp, and the test body is then skipped.
    for (const velmora::ICheckable* renderer : std::initializer_list<const velmora::ICheckable*>{
             markers.get(), frames.get(), caret.get(), crop.get(), resize.get(),
             image_frame.get()}) {
      ASSERT_TRUE(renderer->IsReady());
    }
    // 0.5 reads back as 128, kMidGrey, which is neither dash colour, so untouched pixels cannot
    // pass for a dashed line.
    ClearTarget(velmora::Color(0.5f, 0.5f, 0.5f, 1));
  }

  // The cast drops the fraction, so a point at row 37.75 reads row 37.
  static Rgba At(const Pixels& pixels, const Point& window) {
    return pixels.At(static_cast<int>(window.x), static_cast<int>(window.y));
  }

  // The row among rows whose pixels from x0 to x1 are all black or white: where a dashed
  // line lies. -1 when none.
  static int DashedRow(const Pixels& pixels, int x0, int x1, std::initializer_list<int> rows) {
    // Rows are tried in the order given and the first match wins, so callers put the expected row
    // first and its neighbours after it. x1 is excluded. A row of a single dash colour also
    // matches; the pattern itself has to be checked separately.
    for (int row : rows) {
      bool dashed = true;
      for (int x = x0; x < x1 && dashed; ++x) {
        const Rgba pixel = pixels.At(x, row);
        // Exact comparison: one blended or background pixel rules the row out.
        dashed = pixel == kDashBlack || pixel == kWhite;
      }
      if (dashed) return row;
    }
    return -1;
  }
  // The same search turned on its side: y0 is included, y1 excluded, and -1 means that no
  // candidate column fits.
  static int DashedColumn(const Pixels& pixels, int y0, int y1,
                          std::initializer_list<int> columns) {
    for (int column : columns) {
      bool dashed = true;
      for (int y = y0; y < y1 && dashed; ++y) {
        const Rgba pixel = pixels.At(column, y);
        dashed = pixel == kDashBlack || pixel == kWhite;
      }
      if (dashed) return column;
    }
    return -1;
  }

  // The eight crop markers of a rectangle: corners and the middles of the sides.
  static std::vector<Point> EightMarkers(const Rect& rect) {
    // Positions run round the rectangle from the min corner. (70, 55)-(120, 95) has its middles at
    // x 95 and y 75. Callers add the index to a base hit id, so the order counts.
    const float cx = (rect.min.x + rect.max.x) / 2;
    const float cy = (rect.min.y + rect.max.y) / 2;
    return {{rect.min.x, rect.min.y}, {cx, rect.min.y}, {rect.max.x, rect.min.y}, {rect.max.x, cy},
            {rect.max.x, rect.max.y}, {cx, rect.max.y}, {rect.min.x, rect.max.y}, {rect.min.x, cy}};
  }

  // The renderers share the fixture's data, so a change made to it after SetUp still reaches them;
  // the test without a duplication size relies on that.
  std::shared_ptr<velmora::MarkerRenderer> markers;
  std::shared_ptr<velmora::SelectionFrameRenderer> frames;
  std::shared_ptr<velmora::CursorRenderer> caret;
  std::shared_ptr<velmora::CropHighlighterRenderer> crop;
  std::shared_ptr<velmora::ResizePictureRenderer> resize;
  std::shared_ptr<velmora::ImageFrameRenderer> image_frame;
};

TEST_P(InteractionRenderersGlTest, AMarkerIsTheSmallImageAtScaleOneAndTheLargeOneAtTwo) {
  for (float backing : {1.0f, 2.0f}) {
    ClearTarget(velmora::Color(0.2f, 0.2f, 0.2f, 1));
    const velmora::ConversionsValues values = Values(2.0f, 1.5f, backing);
    const velmora::Conversions conversions(values);
    // At zoom 2 this is window (30 * 3 + 6, 50 * 3 + 4) = (96, 154).
    const Point at{70, 80};
    DrawElement([&] { markers->Render(at, conversions); });
    const Pixels drawn = ReadTarget();
    const Point c = ToWindow(values, at);
    // Distances from the centre in window pixels: reach is still within the marker, beyond is past
    // its square, whose half is 6 or 14.
    const float reach = backing == 1.0f ? 3 : 6;
    const float beyond = backing == 1.0f ? 8 : 16;
    for (float dx : {-reach, 0.0f, reach}) {
      EXPECT_TRUE(IsBright(At(drawn, Point{c.x + dx, c.y + 1}))) << backing << " " << dx;
    }
    for (const Point& d : {Point{-beyond, 0}, Point{beyond, 0}, Point{0, beyond}}) {
      EXPECT_FALSE(IsBright(At(drawn, Point{c.x + d.x, c.y + d.y}))) << backing;
    }
    // The hit shape is the image's whole square: 12 or 28 window pixels.
    const Pixels hit =
        DrawHit([&] { markers->RenderHit(velmora::hit_kind::kMarker, 17, 4, at, conversions); });
    // The square runs from c - half up to c + half - 1. At backing scale 1 that is columns 90 to
    // 101, so both end corners must hit and column 103 must not.
    const int half = backing == 1.0f ? 6 : 14;
    const DecodedHit marker{2, 17, 4};
    EXPECT_EQ(Decode(hit, static_cast<int>(c.x) - half, static_cast<int>(c.y) - half), marker);
    EXPECT_EQ(Decode(hit, static_cast<int>(c.x) + half - 1, static_cast<int>(c.y) + half - 1),
              marker);
    EXPECT_EQ(Decode(hit, static_cast<int>(c.x) + half + 1, static_cast<int>(c.y)).kind, 0);
  }
}

TEST_P(InteractionRenderersGlTest, TheSelectionFrameIsDashedWhereTheConversionsPutItsRectangle) {
  // Stage (60, 50)-(100, 80) is view (60, 60)-(180, 150) at zoom 2, window (66, 64)-(186, 154);
  // the frame's lines start 0.1 inside at the bottom left. Dashes are 4 view pixels (8 at
  // backing scale 2), counted along the top from the left edge.
  const Rect rect(60, 50, 100, 80);
  for (float backing : {1.0f, 2.0f}) {
    ClearTarget(velmora::Color(0.5f, 0.5f, 0.5f, 1));
    const velmora::Conversions conversions = MakeConversions(2.0f, 1.5f, backing);
    std::uint32_t step = 3;
    DrawElement([&] { frames->Render(rect, 0, step, conversions); });
    // Drawing does not advance the step. The caller does that, and 3 is below the period at both
    // scales, so it comes back unchanged.
    EXPECT_EQ(step, 3u);
    const Pixels drawn = ReadTarget();
    // The 0.1 offset can put a line in a neighbouring row or column, so both neighbours are
    // accepted. The scanned span stops short of the corners, where the lines of two sides meet.
    const int top = DashedRow(drawn, 70, 180, {154, 153, 155});
    const int bottom = DashedRow(drawn, 70, 180, {64, 65, 63});
    const int left = DashedColumn(drawn, 68, 150, {66, 67, 65});
    const int right = DashedColumn(drawn, 68, 150, {186, 185, 187});
    // Later reads use these as pixel positions, so -1 has to end the test here.
    ASSERT_NE(top, -1) << backing;
    ASSERT_NE(bottom, -1) << backing;
    ASSERT_NE(left, -1) << backing;
    ASSERT_NE(right, -1) << backing;
    const float dash = backing == 1.0f ? 4 : 8;
    int mismatches = 0;
    for (int x = 70; x < 180; ++x) {
      // The pattern's phase: view x less (left + 0.1) less (2 dash - step), taken mod 2 dash.
      const float view_x = static_cast<float>(x) + 0.5f - 6;
      // At x = 70 and dash 4, view x is 64.5 and the origin is 60.1 - 5 = 55.1, so the distance is
      // 9.4 and the phase 1.4: black. At x = 73 the phase is 4.4: white. The distance is positive
      // over the whole span, which matters because fmod keeps the sign of its first argument.
      const float phase = std::fmod(view_x - (60.1f - (2 * dash - 3)), 2 * dash);
      const Rgba expected = phase < dash ? kDashBlack : kWhite;
      if (drawn.At(x, top) != expected) ++mismatches;
    }
    // Leaves room for pixels that lie on the edge of a dash.
    EXPECT_LE(mismatches, 2) << backing;
    // Inside and outside, the image stays.
    EXPECT_EQ(drawn.At(120, 110), kMidGrey);
    EXPECT_EQ(drawn.At(120, 160), kMidGrey);
    // At backing scale 2 a second line runs one pixel inside.
    const int inner = top > 0 ? top - 1 : -1;
    // One comparison covers both scales: the inner line must be there at 2 and must be missing at
    // 1.
    EXPECT_EQ(DashedRow(drawn, 72, 178, {inner}) == inner, backing == 2.0f) << backing;
  }
}

TEST_P(InteractionRenderersGlTest, TheDashesRunOnePixelPerStepAndTheStepWrapsAtThePeriod) {
  const Rect rect(60, 50, 100, 80);
  const velmora::Conversions conversions = MakeConversions();
  std::vector<Pixels> frames_drawn;
  // Two neighbouring steps on equal backgrounds, so any difference between the pictures comes from
  // the step.
  for (std::uint32_t start : {0u, 1u}) {
    ClearTarget(velmora::Color(0.5f, 0.5f, 0.5f, 1));
    std::uint32_t step = start;
    DrawElement([&] { frames->Render(rect, 0, step, conversions); });
    frames_drawn.push_back(ReadTarget());
  }
  const int top = DashedRow(frames_drawn[0], 70, 180, {154, 153, 155});
  ASSERT_NE(top, -1);
  int shifted = 0;
  // Ends one column early because x + 1 is read too.
  for (int x = 70; x < 179; ++x) {
    if (frames_drawn[1].At(x + 1, top) == frames_drawn[0].At(x, top)) ++shifted;
  }
  // 109 columns are compared. Dashes that stood still would still agree in about three columns of
  // four, some 82, so the limit has to lie well above that.
  EXPECT_GE(shifted, 105);
  // The step handed to Render and the value expected in it afterwards.
  struct Case {
    float backing;
    std::uint32_t step;
    std::uint32_t after;
  };
  // The period is two dashes: 8 at backing scale 1 and 16 at 2. A step of 7 stays, 8 becomes 0 at
  // scale 1 but stays at scale 2, where 16 wraps.
  for (const Case& c : {Case{1, 7, 7}, Case{1, 8, 0}, Case{2, 8, 8}, Case{2, 16, 0}}) {
    // A copy, since Render writes to the step and the case is const.
    std::uint32_t step = c.step;
    DrawOnTarget([&] { frames->Render(rect, 0, step, MakeConversions(2, 1.5f, c.backing)); });
    EXPECT_EQ(step, c.after) << c.backing << " " << c.step;
  }
}

TEST_P(InteractionRenderersGlTest, AMarginMovesTheFrameOutAndAFlatRectangleHasNone) {
  const Rect rect(60, 50, 100, 80);
  for (float backing : {1.0f, 2.0f}) {
    ClearTarget(velmora::Color(0.5f, 0.5f, 0.5f, 1));
    std::uint32_t step = 0;
    DrawElement([&] { frames->Render(rect, 3, step, MakeConversions(2, 1.5f, backing)); });
    const Pixels drawn = ReadTarget();
    // The margin of 3 grows with the backing scale but not with the zoom: at zoom 2 the top line
    // moves from row 154 to 157, or to 160 at backing scale 2.
    const int out = backing == 1.0f ? 3 : 6;
    EXPECT_NE(DashedRow(drawn, 70, 180, {154 + out, 153 + out, 155 + out}), -1) << backing;
    EXPECT_NE(DashedColumn(drawn, 68, 150, {66 - out, 67 - out, 65 - out}), -1) << backing;
  }
  // The draws above were counted too, so the counter starts again here.
  checked->ResetCounts();
  std::uint32_t step = 0;
  DrawOnTarget([&] {
    // No height, then no width. The margin of 5 must not turn either into a visible box, so
    // flatness is judged by the rectangle before it is widened.
    frames->Render(Rect(60, 50, 100, 50), 5, step, MakeConversions());
    frames->Render(Rect(60, 50, 60, 80), 5, step, MakeConversions());
  });
  EXPECT_EQ(checked->draws, 0u);
}

TEST_P(InteractionRenderersGlTest, TheCropDimsTheWholeViewOutsideItsRectangleAtEitherScale) {
  // Zoom 0.5 at backing scale 1, zoom 1 at backing scale 2 (a high-resolution view shows twice
  // the pixels).
  const Rect rect(80, 60, 120, 90);
  for (const auto& [zoom, backing] : {std::pair{0.5f, 1.0f}, {1.0f, 2.0f}}) {
    ClearTarget(velmora::Color(1, 1, 1, 1));
    const velmora::ConversionsValues values = Values(zoom, 1.5f, backing);
    DrawElement([&] { crop->Render(rect, velmora::Conversions(values)); });
    const Pixels drawn = ReadTarget();
    // At zoom 0.5 this is (36, 26.5)-(66, 49).
    const Rect window(ToWindow(values, rect.min), ToWindow(values, rect.max));
    const Point middle{(window.min.x + window.max.x) / 2, (window.min.y + window.max.y) / 2};
    EXPECT_EQ(At(drawn, middle), kWhite) << zoom;
    // One pixel in from the corners, because an edge such as 26.5 cuts through a pixel row.
    EXPECT_EQ(At(drawn, Point{window.min.x + 1, window.min.y + 1}), kWhite) << zoom;
    EXPECT_EQ(At(drawn, Point{window.max.x - 1, window.max.y - 1}), kWhite) << zoom;
    // Two pixels off each side, then two points near opposite window corners, which show that the
    // dimming goes right to the view's edges. White comes out at about 0.7 of 255, 179, with 2
    // allowed for rounding.
    for (const Point& outside :
         {Point{window.min.x - 2, middle.y}, Point{window.max.x + 2, middle.y},
          Point{middle.x, window.min.y - 2}, Point{middle.x, window.max.y + 2}, Point{1, 1},
          Point{238, 178}}) {
      EXPECT_TRUE(Near(At(drawn, outside), Rgba{179, 179, 179, 255}, 2))
          << zoom << " " << outside.x << "," << outside.y << ": " << Describe(At(drawn, outside));
    }
  }
}

TEST_P(InteractionRenderersGlTest, ACropReachingPastTheViewLeavesNoStripOnThatSide) {
  const velmora::ConversionsValues values = Values(0.5f);
  ClearTarget(velmora::Color(1, 1, 1, 1));
  // The right side lies at window x 760 * 0.75 + 6 = 576, far past the view, so the bright part
  // must run on to column 239. The left edge is at 36: column 41 is inside it and column 33 is
  // dimmed.
  DrawElement([&] { crop->Render(Rect(80, 60, 800, 90), velmora::Conversions(values)); });
  const Pixels drawn = ReadTarget();
  const Point left = ToWindow(values, Point{80, 75});
  EXPECT_EQ(drawn.At(static_cast<int>(left.x) + 5, static_cast<int>(left.y)), kWhite);
  EXPECT_EQ(drawn.At(239, static_cast<int>(left.y)), kWhite);
  EXPECT_TRUE(Near(drawn.At(static_cast<int>(left.x) - 3, static_cast<int>(left.y)),
                   Rgba{179, 179, 179, 255}, 2));
}

TEST_P(InteractionRenderersGlTest, WhileCroppingOnlyTheCropRectangleCanBeHit) {
  const velmora::ConversionsValues values = Values(0.5f);
  const velmora::Conversions conversions(values);
  const Rect rect(80, 60, 120, 90);
  velmora::RectangleRenderer rectangle(data);
  velmora::ShapeProperties properties;
  const Pixels hit = DrawHit([&] {
    // A filled shape over the whole image frame goes first, so every point tested below would hit
    // it if the crop did not draw over it.
    rectangle.RenderHit(velmora::hit_kind::kShape, 5, 0, Rect(40, 30, 200, 150),
                        velmora::RectangleStyle::Filled, properties, conversions);
    crop->RenderHit(velmora::hit_kind::kSupplementary, 2, 0, rect, conversions);
  });
  const Point inside = ToWindow(values, Point{100, 75});
  // Within the shape, which starts at x 40, but left of the crop, which starts at 80.
  const Point outside = ToWindow(values, Point{60, 75});
  EXPECT_EQ(Decode(hit, static_cast<int>(inside.x), static_cast<int>(inside.y)),
            (DecodedHit{3, 2, 0}));
  EXPECT_EQ(Decode(hit, static_cast<int>(outside.x), static_cast<int>(outside.y)).kind, 0);
  // Kind 0 alone could leave a stale id in the other channels, so the whole pixel is compared.
  EXPECT_EQ(hit.At(static_cast<int>(outside.x), static_cast<int>(outside.y)), kDashBlack);
}

TEST_P(InteractionRenderersGlTest, EightCropMarkersShowAtTheCropRectangleAtEitherScale) {
  const Rect rect(70, 55, 120, 95);
  for (const auto& [zoom, backing] : {std::pair{0.75f, 1.0f}, {1.0f, 2.0f}}) {
    ClearTarget(velmora::Color(0.2f, 0.2f, 0.2f, 1));
    const velmora::ConversionsValues values = Values(zoom, 1.5f, backing);
    const velmora::Conversions conversions(values);
    const std::vector<Point> positions = EightMarkers(rect);
    // The crop goes before the markers here and in the hit pass. Drawn after them, it would dim
    // the parts of the markers outside its rectangle and wipe their hit shapes there.
    DrawElement([&] { crop->Render(rect, conversions); });
    for (const Point& position : positions) {
      DrawElement([&] { markers->Render(position, conversions); });
    }
    const Pixels drawn = ReadTarget();
    const Pixels hit = DrawHit([&] {
      crop->RenderHit(velmora::hit_kind::kSupplementary, 1, 0, rect, conversions);
      for (std::size_t i = 0; i < positions.size(); ++i) {
        markers->RenderHit(velmora::hit_kind::kMarker, static_cast<std::uint16_t>(10 + i), 0,
                           positions[i], conversions);
      }
    });
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const Point c = ToWindow(values, positions[i]);
      EXPECT_TRUE(IsBright(At(drawn, Point{c.x, c.y + 1}))) << zoom << " marker " << i;
      EXPECT_EQ(Decode(hit, static_cast<int>(c.x), static_cast<int>(c.y)),
                (DecodedHit{2, static_cast<std::uint16_t>(10 + i), 0}))
          << zoom << " marker " << i;
    }
  }
}

TEST_P(InteractionRenderersGlTest, TheCaretIsADarkBarInALightHaloDoubledAtScaleTwo) {
  // Top (70, 80) and bottom (70, 60): window column 96, rows 94 to 154.
  for (float backing : {1.0f, 2.0f}) {
    ClearTarget(velmora::Color(0.5f, 0.5f, 0.5f, 1));
    DrawElement([&] {
      caret->Render(Point{70, 80}, Point{70, 60}, MakeConversions(2, 1.5f, backing));
    });
    const Pixels drawn = ReadTarget();
    int dark = 0;
    int light = 0;
    // Six columns either side of the caret at a row halfway up it. The grey background of 128
    // falls between the two limits and counts as neither dark nor light.
    for (int x = 90; x <= 102; ++x) {
      const Rgba pixel = drawn.At(x, 120);
      if (pixel[0] < 40) ++dark;
      if (pixel[0] > 150) ++light;
    }
    EXPECT_EQ(dark, backing == 1.0f ? 1 : 2) << backing;
    EXPECT_GE(light, backing == 1.0f ? 2 : 4) << backing;
    // The halo must end within the scanned columns, and row 165 lies above the caret's top at 154.
    EXPECT_EQ(drawn.At(89, 120), kMidGrey);
    EXPECT_EQ(drawn.At(103, 120), kMidGrey);
    EXPECT_EQ(drawn.At(96, 165), kMidGrey);
  }
}

TEST_P(InteractionRenderersGlTest, TheResizePreviewStretchesTheFramesPartOfTheCopy) {
  // The four-colour image fills the frame, window (6, 4)-(126, 94) at zoom 0.5; the preview
  // rectangle, output (100, 100)-(300, 250), is window (56, 54)-(156, 129).
  const velmora::ConversionsValues values = Values(0.5f);
  const velmora::Conversions conversions(values);
  // Red and green in the first ten rows, blue and yellow in the rest, packed with red in the top
  // byte. The first rows land at the top, which is the larger window y.
  const MemoryImage quarters(40, 20, [](std::uint32_t x, std::uint32_t y) {
    return y < 10 ? (x < 20 ? 0xFF0000FFu : 0x00FF00FFu) : (x < 20 ? 0x0000FFFFu : 0xFFFF00FFu);
  });
  velmora::BackImageRenderer back(&quarters, data);
  DrawElement([&] { back.Render(Rect(40, 30, 200, 150), velmora::Rotation(), conversions); });
  CopyTargetIntoDuplication();
  // Wipes the image once it is copied, so any colour found afterwards came from the preview.
  ClearTarget(velmora::Color(0.5f, 0.5f, 0.5f, 1));
  DrawElement([&] {
    // Render is given no texture, so the copy has to be bound just before it.
    duplication->BindTexture();
    resize->Render(Rect(100, 100, 300, 250), conversions);
  });
  const Pixels drawn = ReadTarget();
  // The preview's centre is (106, 91.5), and these four points lie one in each quarter. A swapped
  // or flipped copy would change their colours.
  EXPECT_EQ(drawn.At(80, 110), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(drawn.At(130, 110), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(drawn.At(80, 72), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(drawn.At(130, 72), (Rgba{255, 255, 0, 255}));
  EXPECT_EQ(drawn.At(52, 90), kMidGrey);
  EXPECT_EQ(drawn.At(160, 90), kMidGrey);
}

TEST_P(InteractionRenderersGlTest, TheResizePreviewWithoutADuplicationSizeDrawsNothing) {
  data->duplication_size = velmora::Size();
  checked->ResetCounts();
  DrawOnTarget([&] { resize->Render(Rect(100, 100, 300, 250), MakeConversions()); });
  EXPECT_EQ(checked->draws, 0u);
  // Comparing the whole list also shows that the message is logged once and nothing else is.
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{"[ResizePictureRenderer::Render] duplication_size in shared "
                                     "data is empty"});
}

TEST_P(InteractionRenderersGlTest,
       TheImageFrameIsADarkLineInALighterOneDoubledAboveScaleOneAndAHalf) {
  // Stage (60, 50)-(100, 80): window (66, 64)-(186, 154) at zoom 2.
  for (float backing : {1.0f, 1.5f, 2.0f}) {
    ClearTarget(velmora::Color(1, 1, 1, 1));
    DrawElement(
        [&] { image_frame->Render(Rect(60, 50, 100, 80), MakeConversions(2, 1.5f, backing)); });
    const Pixels drawn = ReadTarget();
    int inner = 0;
    int outer = 0;
    int first_outer = -1;
    int last_inner = -1;
    // Crosses the left edge, at column 66, halfway up the frame. The lines are told apart by exact
    // red values, 30 for the inner and 59 for the outer.
    for (int x = 58; x <= 72; ++x) {
      const int value = drawn.At(x, 110)[0];
      if (value == 30) {
        ++inner;
        last_inner = x;
      }
      if (value == 59) {
        ++outer;
        if (first_outer < 0) first_outer = x;
      }
    }
    // 1.5 itself still gives single lines; doubling starts above it.
    const int lines = backing > 1.5f ? 2 : 1;
    EXPECT_EQ(inner, lines) << backing;
    EXPECT_EQ(outer, lines) << backing;
    // The outer line has to begin left of the inner one, that is, on the outside of the frame.
    EXPECT_LT(first_outer, last_inner) << backing;
    EXPECT_GE(last_inner, 64) << backing;
    EXPECT_LE(last_inner, 67) << backing;
  }
}

TEST_P(InteractionRenderersGlTest, InteractionElementsWithGeometryThatIsNotFiniteDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const velmora::Conversions conversions = MakeConversions();
  // A usable size, so that the preview cannot be turned away for an empty one and its NaN is what
  // gets tested.
  data->duplication_size = velmora::Size(10, 10);
  checked->ResetCounts();
  std::uint32_t step = 0;
  DrawOnTarget([&] {
    markers->Render(Point{nan, 1}, conversions);
    markers->RenderHit(2, 1, 0, Point{1, nan}, conversions);
    frames->Render(Rect(nan, 50, 100, 80), 0, step, conversions);
    caret->Render(Point{70, nan}, Point{70, 60}, conversions);
    crop->Render(Rect(80, 60, nan, 90), conversions);
    resize->Render(Rect(nan, 100, 300, 250), conversions);
    image_frame->Render(Rect(60, 50, 100, std::numeric_limits<float>::infinity()), conversions);
  });
  EXPECT_EQ(checked->draws, 0u);
  // One message for each of the seven calls above; a new call has to raise this number.
  EXPECT_EQ(logger->critical.size(), 7u);
}

VELMORA_ON_BOTH_CONTEXTS(InteractionRenderersGlTest);

}  // namespace
