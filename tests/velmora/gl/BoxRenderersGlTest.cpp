// Rectangles and ovals drawn on Mesa with the image frame at (40, 30) and a stage scale of 1.5.
#include <cmath>
#include <limits>

#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/renderers/OvalRenderer.h"
#include "velmora/render/renderers/RectangleRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;
using velmora::RectangleStyle;
using velmora_test::DecodedHit;
using velmora_test::Describe;
using velmora_test::Pixels;
using velmora_test::Rgba;

const velmora::Color kBoxGreen(0.1f, 0.6f, 0.3f, 1.0f);
// White under 30 % black.
const Rgba kDimmed{179, 179, 179, 255};

velmora::ShapeProperties BoxStyle(float width) {
  velmora::ShapeProperties properties;
  // The width is in stage units: at the stage scale of 1.5 a width of 2 is 3 output pixels.
  properties.line_width = width;
  properties.color = kBoxGreen;
  return properties;
}

// Each test draws or hit-draws a shape, reads the pixels back and compares single window pixels
// worked out by hand. Window positions are output pixels times the zoom plus the offsets (6, 4),
// so changing the scale, zoom or offsets invalidates the numbers in the tests.
class BoxRenderersGlTest : public velmora_test::RendererGlTest {
 protected:
  void SetUp() override {
    RendererGlTest::SetUp();
    // A fatal failure in the base SetUp does not stop this function by itself, and the renderers
    // need the data it prepares.
    if (HasFatalFailure()) return;
    rectangle = std::make_shared<velmora::RectangleRenderer>(data);
    oval = std::make_shared<velmora::OvalRenderer>(data);
    ASSERT_TRUE(rectangle->IsReady());
    ASSERT_TRUE(oval->IsReady());
    ClearTarget(velmora::Color(1, 1, 1, 1));
  }

  bool Inked(const Pixels& pixels, int x, int y) const {
    // Compares with the full colour, so a faint fringe pixel at an edge does not count as inked.
    return Near(pixels.At(x, y), ToRgba(kBoxGreen));
  }

  std::shared_ptr<velmora::RectangleRenderer> rectangle;
  std::shared_ptr<velmora::OvalRenderer> oval;
};

// Stage (50, 50)-(90, 80) is (15, 30)-(75, 75) in output pixels; at zoom 2 with the offsets
// (6, 4) its left edge is window column 36 and its vertical middle window row 109.
const Rect kBox(50, 50, 90, 80);

TEST_P(BoxRenderersGlTest, AFrameOfWidthThreeHasBarsFourOutputPixelsWideOnItsRoundedEdges) {
  // Width 2 stage units is 3 output pixels, drawn 4: the left bar covers output columns 13 to
  // 17, window columns 32 to 40, with a fringe outside only.
  const velmora::Conversions conversions = MakeConversions();
  DrawElement([&] { rectangle->Render(kBox, RectangleStyle::Frame, BoxStyle(2), conversions); });
  const Pixels drawn = ReadTarget();
  for (int x = 32; x <= 39; ++x) EXPECT_TRUE(Inked(drawn, x, 109)) << x;
  // The bar ends exactly at column 40 and has no fringe on the inside, so this pixel is pure
  // white. On the outside, column 31 is left unchecked because the fringe may reach it.
  EXPECT_EQ(drawn.At(40, 109), kWhite);
  EXPECT_EQ(drawn.At(30, 109), kWhite);
  // The right bar round window column 156, the bottom one round row 64.
  for (int x = 152; x <= 159; ++x) EXPECT_TRUE(Inked(drawn, x, 109)) << x;
  // The bottom edge is output row 30, window row 30 x 2 + 4 = 64; half of the 8 window pixels on
  // each side gives rows 60 to 67.
  for (int y = 60; y <= 67; ++y) EXPECT_TRUE(Inked(drawn, 96, y)) << y;
  // Inside an outline nothing is drawn.
  EXPECT_EQ(drawn.At(96, 109), kWhite);
  // The outer corner is a quarter disc of radius 2 output pixels round (36, 64).
  EXPECT_TRUE(Inked(drawn, 34, 62));
  // The corner pixel's centre is about 3.5 x 1.41 = 4.95 window pixels from (36, 64), beyond the
  // radius of 4 but close enough for a trace of fringe, hence the tolerance.
  EXPECT_TRUE(Near(drawn.At(32, 60), kWhite, 12)) << Describe(drawn.At(32, 60));
}

TEST_P(BoxRenderersGlTest, AFilledRectangleIsInkedInsideAndHitInside) {
  const velmora::Conversions conversions = MakeConversions();
  DrawElement([&] { rectangle->Render(kBox, RectangleStyle::Filled, BoxStyle(2), conversions); });
  const Pixels drawn = ReadTarget();
  EXPECT_TRUE(Inked(drawn, 96, 109));
  // Just past the left bar, which ends at column 40, and the bottom bar, which ends at row 68, so
  // it is the filling that inks this pixel.
  EXPECT_TRUE(Inked(drawn, 41, 70));
  const Pixels hit = DrawHit([&] {
    rectangle->RenderHit(velmora::hit_kind::kShape, 1000, 3, kBox, RectangleStyle::Filled,
                         BoxStyle(2), conversions);
  });
  EXPECT_EQ(Decode(hit, 96, 109), (DecodedHit{1, 1000, 3}));
  EXPECT_EQ(Decode(hit, 28, 109).kind, 0);
}

TEST_P(BoxRenderersGlTest, AFrameIsHitOnItsBandOfTheExactWidthOnly) {
  // In view pixels: the left edge at 30, the band 3 output = 6 view pixels wide: window columns
  // 33 to 38.
  const velmora::Conversions conversions = MakeConversions();
  const Pixels hit = DrawHit([&] {
    rectangle->RenderHit(velmora::hit_kind::kShape, 9, 0, kBox, RectangleStyle::Frame, BoxStyle(2),
                         conversions);
  });
  for (int x = 33; x <= 38; ++x) EXPECT_EQ(Decode(hit, x, 109), (DecodedHit{1, 9, 0})) << x;
  // Columns 32 and 39 are inked when the frame is drawn, as the drawn bar is 4 output pixels wide,
  // but the hit band keeps the exact 3 and leaves them out.
  EXPECT_EQ(Decode(hit, 32, 109).kind, 0);
  EXPECT_EQ(Decode(hit, 39, 109).kind, 0);
  EXPECT_EQ(Decode(hit, 96, 109).kind, 0);
}

TEST_P(BoxRenderersGlTest, ADarkeningRectangleDimsTheImageFrameRoundItAndDrawsNoBorder) {
  // At zoom 0.5 the frame (output (0, 0)-(240, 180)) is window (6, 4)-(126, 94); the rectangle
  // stage (80, 60)-(120, 90) is window (36, 26.5)-(66, 49).
  const velmora::Conversions conversions = MakeConversions(0.5f);
  const Rect dark(80, 60, 120, 90);
  DrawElement(
      [&] { rectangle->Render(dark, RectangleStyle::DimOutside, BoxStyle(2), conversions); });
  const Pixels drawn = ReadTarget();
  // The middle and two points close to opposite corners: the image stays clear right up to the
  // edges, and no green border is drawn there.
  for (const auto& [x, y] : {std::pair{50, 38}, {37, 28}, {65, 48}}) {
    EXPECT_EQ(drawn.At(x, y), kWhite) << x << "," << y;
  }
  // Points on different sides of the rectangle; (7, 93) is almost in the corner of the image
  // frame, so the dimming has to reach the frame's edges.
  for (const auto& [x, y] : {std::pair{15, 15}, {110, 80}, {50, 20}, {50, 60}, {7, 93}}) {
    EXPECT_TRUE(Near(drawn.At(x, y), kDimmed, 2))
        << x << "," << y << ": " << Describe(drawn.At(x, y));
  }
  // Beyond the frame's right edge at 126 or its top edge at 94, where dimming must not spill over.
  for (const auto& [x, y] : {std::pair{200, 150}, {130, 50}, {50, 100}}) {
    EXPECT_EQ(drawn.At(x, y), kWhite) << x << "," << y;
  }
  // Hit on its border, at its width (1.5 view pixels, drawn 2): window column 36.
  const Pixels hit = DrawHit([&] {
    rectangle->RenderHit(velmora::hit_kind::kShape, 4, 0, dark, RectangleStyle::DimOutside,
                         BoxStyle(2), conversions);
  });
  EXPECT_EQ(Decode(hit, 36, 38), (DecodedHit{1, 4, 0}));
  // The inside is not hit although this style is not an outline when drawn: only the border can be
  // grabbed.
  EXPECT_EQ(Decode(hit, 50, 38).kind, 0);
}

TEST_P(BoxRenderersGlTest, ADarkeningRectangleLargerThanTheFrameDimsNothing) {
  const velmora::Conversions conversions = MakeConversions(0.5f);
  DrawElement([&] {
    // In output pixels this is (-60, -45)-(390, 405), which covers the whole frame (0, 0)-(240,
    // 180), so no part of the frame is left outside to dim.
    rectangle->Render(Rect(0, 0, 300, 300), RectangleStyle::DimOutside, BoxStyle(2), conversions);
  });
  const Pixels drawn = ReadTarget();
  for (const auto& [x, y] : {std::pair{15, 15}, {110, 80}, {7, 93}}) {
    EXPECT_EQ(drawn.At(x, y), kWhite) << x << "," << y;
  }
}

// Stage centre (80, 70), radii (20, 12): window centre (126, 124), radii 60 and 36 window
// pixels; width 2 is 3 output pixels, a band 6 window pixels wide.
const Point kCentre{80, 70};

TEST_P(BoxRenderersGlTest, AnOvalOutlinePassesThroughTheEndsOfItsAxes) {
  const velmora::Conversions conversions = MakeConversions();
  DrawElement([&] { oval->Render(kCentre, false, BoxStyle(2), conversions, 20, 12); });
  const Pixels drawn = ReadTarget();
  // The axis ends: 126 + 60 = 186, 126 - 60 = 66, 124 + 36 = 160 and 124 - 36 = 88.
  for (const auto& [x, y] : {std::pair{186, 124}, {66, 124}, {126, 160}, {126, 88}}) {
    EXPECT_TRUE(Inked(drawn, x, y)) << x << "," << y;
  }
  // The centre, a point 10 pixels inside the curve and two points 7 pixels outside it, all clear
  // of a band that reaches about 3 pixels to each side.
  for (const auto& [x, y] : {std::pair{126, 124}, {176, 124}, {193, 124}, {126, 167}}) {
    EXPECT_EQ(drawn.At(x, y), kWhite) << x << "," << y;
  }
  const Pixels hit = DrawHit([&] {
    oval->RenderHit(velmora::hit_kind::kShape, 30, 0, kCentre, false, 20, 12, BoxStyle(2),
                    conversions);
  });
  EXPECT_EQ(Decode(hit, 186, 124), (DecodedHit{1, 30, 0}));
  EXPECT_EQ(Decode(hit, 126, 124).kind, 0);
}

TEST_P(BoxRenderersGlTest, AFilledOvalReachesHalfItsWidthBeyondTheCurve) {
  const velmora::Conversions conversions = MakeConversions();
  DrawElement([&] { oval->Render(kCentre, true, BoxStyle(2), conversions, 20, 12); });
  const Pixels drawn = ReadTarget();
  // The curve ends at column 186 and half the width adds 3 window pixels, up to 189: 188 is still
  // inked, and 192 below is not.
  for (const auto& [x, y] : {std::pair{126, 124}, {186, 124}, {188, 124}, {126, 126}}) {
    EXPECT_TRUE(Inked(drawn, x, y)) << x << "," << y;
  }
  EXPECT_EQ(drawn.At(192, 124), kWhite);
  const Pixels hit = DrawHit([&] {
    // RenderHit takes the radii before the style, whereas Render takes them last.
    oval->RenderHit(velmora::hit_kind::kShape, 31, 0, kCentre, true, 20, 12, BoxStyle(2),
                    conversions);
  });
  EXPECT_EQ(Decode(hit, 126, 124), (DecodedHit{1, 31, 0}));
  EXPECT_EQ(Decode(hit, 194, 124).kind, 0);
}

TEST_P(BoxRenderersGlTest, AnOvalMadeByAClickIsADotOfItsWidth) {
  // Radii 0 count as 0.1; width 4 is 6 output pixels: a dot of about 6 window pixels radius.
  const velmora::Conversions conversions = MakeConversions();
  DrawElement([&] { oval->Render(kCentre, false, BoxStyle(4), conversions, 0, 0); });
  const Pixels drawn = ReadTarget();
  EXPECT_TRUE(Inked(drawn, 126, 124));
  for (const auto& [dx, dy] : {std::pair{4, 0}, {-4, 0}, {0, 4}, {0, -4}}) {
    EXPECT_TRUE(Inked(drawn, 126 + dx, 124 + dy)) << dx << "," << dy;
    // Steps outward from the inked point: for dx = 4 the offset is 8 + 1 = 9 and for -4 it is -9,
    // both beyond the dot's radius of about 6.
    EXPECT_EQ(drawn.At(126 + 2 * dx + dx / 4, 124 + 2 * dy + dy / 4), kWhite) << dx << "," << dy;
  }
}

TEST_P(BoxRenderersGlTest, ShapesWithGeometryThatIsNotFiniteDrawNothingAndSaySo) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const velmora::Conversions conversions = MakeConversions();
  checked->ResetCounts();
  DrawOnTarget([&] {
    // Each of the six calls has one value that is not finite: an edge, a width and another edge
    // for the rectangle, then a radius, the centre and a width for the oval.
    rectangle->Render(Rect(nan, 50, 90, 80), RectangleStyle::Frame, BoxStyle(2), conversions);
    rectangle->Render(kBox, RectangleStyle::Filled, BoxStyle(infinity), conversions);
    rectangle->RenderHit(1, 1, 0, Rect(50, 50, infinity, 80), RectangleStyle::Frame, BoxStyle(2),
                         conversions);
    oval->Render(kCentre, false, BoxStyle(2), conversions, nan, 12);
    oval->Render(Point{infinity, 5}, true, BoxStyle(2), conversions, 20, 12);
    oval->RenderHit(1, 1, 0, kCentre, true, 20, 12, BoxStyle(nan), conversions);
  });
  EXPECT_EQ(checked->draws, 0u);
  // The comparison covers the order too: the rectangle's three messages come first because its
  // calls do.
  std::vector<std::string> expected(3, "[RectangleRenderer] Not drawn: its geometry is not finite");
  expected.insert(expected.end(), 3, "[OvalRenderer] Not drawn: its geometry is not finite");
  EXPECT_EQ(logger->critical, expected);
}

VELMORA_ON_BOTH_CONTEXTS(BoxRenderersGlTest);

}  // namespace
