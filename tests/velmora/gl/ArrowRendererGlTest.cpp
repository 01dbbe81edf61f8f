// Arrows drawn on Mesa with the image frame at (40, 30), a stage scale of 1.5 and a zoom of 1.25.
#include <cmath>
#include <limits>

#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/renderers/ArrowRenderer.h"

namespace {

using velmora::Point;
using velmora_test::Describe;
using velmora_test::Pixels;
using velmora_test::Rgba;

const velmora::Color kArrowBlue(0.4f, 0.5f, 0.7f, 1.0f);
// 1.04 times the colour, and that less 0.08.
const velmora::Color kArrowLight(0.416f, 0.52f, 0.728f, 1.0f);
const velmora::Color kArrowDark(0.336f, 0.44f, 0.648f, 1.0f);
constexpr float kArrowScale = 1.5f;
constexpr float kArrowZoom = 1.25f;

// Place sets tail, head and direction, Style gives the width and colour, and Frame turns a
// position along the arrow into the window pixel to sample. Frame reads what Place wrote, so Place
// comes first.
class ArrowRendererGlTest : public velmora_test::RendererGlTest {
 protected:
  void SetUp() override {
    RendererGlTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only; without this check the
    // renderer would be built on a half-made fixture.
    if (HasFatalFailure()) return;
    arrow = std::make_shared<velmora::ArrowRenderer>(data);
    ASSERT_TRUE(arrow->IsReady());
    // On a white target, a pixel equal to kWhite is one the arrow did not touch.
    ClearTarget(velmora::Color(1, 1, 1, 1));
  }

  // An arrow 8 output pixels wide and 90 long from the tail at stage (100, 90), pointing at
  // the angle: its head has the full size.
  void Place(float angle) {
    tail = Point{100, 90};
    // Output pixels are divided by the stage scale: 90 / 1.5 = 60 stage units, so at angle 0 the
    // head is at stage (160, 90).
    head = Point{tail.x + std::cos(angle) * 90 / kArrowScale,
                 tail.y + std::sin(angle) * 90 / kArrowScale};
    direction = Point{std::cos(angle), std::sin(angle)};
  }
  static velmora::ShapeProperties Style(const velmora::Color& color) {
    velmora::ShapeProperties properties;
    properties.line_width = 8.0f / kArrowScale;
    properties.color = color;
    return properties;
  }
  // A point of the arrow's own frame in output pixels (along the arrow, across to its left)
  // in window pixels.
  Point Frame(float along, float across) const {
    // For the tail at stage (100, 90) this is ((100 - 40) x 1.5, (90 - 30) x 1.5) = (90, 90).
    const Point tail_output{(tail.x - 40) * kArrowScale, (tail.y - 30) * kArrowScale};
    // (-direction.y, direction.x) is the direction turned by a quarter turn. At angle 0, Frame(40,
    // 8) is output (130, 98) before the zoom and the offsets are applied.
    return OutputToWindow(values,
                          Point{tail_output.x + along * direction.x - across * direction.y,
                                tail_output.y + along * direction.y + across * direction.x});
  }
  static Rgba At(const Pixels& pixels, const Point& window) {
    // The cast drops the fraction, which gives the pixel containing the point as long as the
    // coordinates are not negative.
    return pixels.At(static_cast<int>(window.x), static_cast<int>(window.y));
  }

  std::shared_ptr<velmora::ArrowRenderer> arrow;
  // Both members take the same zoom and scale, so the sampled positions agree with what the
  // renderer is given. Changing one alone would move the samples off the arrow.
  const velmora::ConversionsValues values = Values(kArrowZoom, kArrowScale);
  const velmora::Conversions conversions = MakeConversions(kArrowZoom, kArrowScale);
  Point tail;
  Point head;
  Point direction;
};

TEST_P(ArrowRendererGlTest, TheLighterHalfFacesTheTopOfTheViewWhicheverWayTheArrowPoints) {
  // G = 0.7 x 8 = 5.6: the barbs' round ends are centred 5.2 G = 29.12 before the tip and
  // 2.325 G = 13.02 off the axis, with radius 0.57 G = 3.19.
  for (float angle : {0.0f, 3.1415925f}) {
    // Both angles draw into the same target, so the first arrow has to be wiped before the second
    // is sampled.
    ClearTarget(velmora::Color(1, 1, 1, 1));
    Place(angle);
    DrawElement([&] { arrow->Render(tail, head, Style(kArrowBlue), conversions); });
    const Pixels drawn = ReadTarget();
    const Rgba left_barb = At(drawn, Frame(90 - 29.12f, 13.02f));
    const Rgba right_barb = At(drawn, Frame(90 - 29.12f, -13.02f));
    // At angle pi the direction is (-1, 0), so a positive across lowers y and the left barb
    // becomes the lower one.
    const Rgba upper = angle == 0.0f ? left_barb : right_barb;
    const Rgba lower = angle == 0.0f ? right_barb : left_barb;
    EXPECT_TRUE(Near(upper, ToRgba(kArrowLight), 4)) << angle << ": " << Describe(upper);
    EXPECT_TRUE(Near(lower, ToRgba(kArrowDark), 4)) << angle << ": " << Describe(lower);
    // The shaft, and nothing beyond the tip, the tail or the barbs.
    EXPECT_NE(At(drawn, Frame(40, 0)), kWhite);
    EXPECT_NE(At(drawn, Frame(89, 0)), kWhite);
    EXPECT_EQ(At(drawn, Frame(93, 0)), kWhite);
    EXPECT_EQ(At(drawn, Frame(-3, 0)), kWhite);
    // A barb reaches 13.02 + 3.19 = 16.21 off the axis, so 20 is outside it. The next sample, 40
    // along, is well before the barb centres at 90 - 29.12 = 60.88, where 8 across must miss the
    // shaft.
    EXPECT_EQ(At(drawn, Frame(90 - 29.12f, 20)), kWhite);
    EXPECT_EQ(At(drawn, Frame(40, 8)), kWhite);
  }
}

TEST_P(ArrowRendererGlTest, ADiagonalArrowLiesAlongItsEnds) {
  // At 0.6 radians neither the sine nor the cosine is 0, so swapped or wrongly signed axes show up
  // here, though a horizontal arrow could hide them.
  Place(0.6f);
  DrawElement([&] { arrow->Render(tail, head, Style(kArrowBlue), conversions); });
  const Pixels drawn = ReadTarget();
  // Near the tail, in the middle and, at 80, past the barb centres at 60.88 and so in the head.
  for (float along : {10.0f, 45.0f, 80.0f}) {
    EXPECT_NE(At(drawn, Frame(along, 0)), kWhite) << along;
  }
  EXPECT_EQ(At(drawn, Frame(45, 8)), kWhite);
  EXPECT_EQ(At(drawn, Frame(45, -8)), kWhite);
}

TEST_P(ArrowRendererGlTest, ItsHitShapeIsTheOutlineInTheHitColour) {
  Place(0.0f);
  const Pixels hit = DrawHit([&] {
    arrow->RenderHit(velmora::hit_kind::kShape, 77, 1, tail, head, Style(kArrowBlue), conversions);
  });
  // The same three values that RenderHit gets: the kind, 77 and 1.
  const velmora_test::DecodedHit expected{1, 77, 1};
  for (const Point& point : {Frame(40, 0), Frame(90 - 29.12f, 13.02f), Frame(90 - 29.12f, -13.02f),
                             Frame(88, 0), Frame(1, 0)}) {
    EXPECT_EQ(Decode(hit, static_cast<int>(point.x), static_cast<int>(point.y)), expected);
  }
  // A kind of 0 is what a pixel without a hit shape decodes to. The points lie beyond the tip,
  // beside the shaft and behind the tail.
  for (const Point& point : {Frame(93, 0), Frame(40, 8), Frame(-3, 0)}) {
    EXPECT_EQ(Decode(hit, static_cast<int>(point.x), static_cast<int>(point.y)).kind, 0);
  }
}

TEST_P(ArrowRendererGlTest, AnArrowUnderTwoOutputPixelsLongDrawsNothing) {
  const Point start{100, 90};
  // 1.5 / 1.5 = 1 stage unit, which is 1.5 output pixels and so under the limit of 2.
  const Point end{100 + 1.5f / kArrowScale, 90};
  checked->ResetCounts();
  DrawOnTarget([&] { arrow->Render(start, end, Style(kArrowBlue), conversions); });
  DrawHit([&] { arrow->RenderHit(1, 3, 0, start, end, Style(kArrowBlue), conversions); });
  EXPECT_EQ(checked->draws, 0u);
  // The whole list is compared: one message from Render, one from RenderHit and no other
  // information message.
  EXPECT_EQ(logger->information,
            std::vector<std::string>(2, "[ArrowRenderer] Can't draw an extremely small arrow"));
}

TEST_P(ArrowRendererGlTest, AnArrowWithGeometryThatIsNotFiniteDrawsNothingAndSaysSo) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Place(0.0f);
  velmora::ShapeProperties broken = Style(kArrowBlue);
  broken.line_width = nan;
  checked->ResetCounts();
  DrawOnTarget([&] {
    // Each call breaks one input and keeps the others finite: the tail, then the line width, then
    // the head of the hit shape. A missing check on one of them therefore cannot hide behind
    // another.
    arrow->Render(Point{nan, 90}, head, Style(kArrowBlue), conversions);
    arrow->Render(tail, head, broken, conversions);
    arrow->RenderHit(1, 3, 0, tail, Point{std::numeric_limits<float>::infinity(), 1},
                     Style(kArrowBlue), conversions);
  });
  EXPECT_EQ(checked->draws, 0u);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>(3, "[ArrowRenderer] Not drawn: its geometry is not finite"));
}

VELMORA_ON_BOTH_CONTEXTS(ArrowRendererGlTest);

}  // namespace
