#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/Conversions.h"
#include "velmora/render/renderers/ArrowOutline.h"
#include "velmora/render/renderers/ArrowRenderer.h"

namespace {

using velmora::ArrowOutline;
using velmora::Point;

constexpr float kTolerance = 1e-3f;

void ExpectPoint(const Point& actual, float x, float y) {
  EXPECT_NEAR(actual.x, x, kTolerance);
  EXPECT_NEAR(actual.y, y, kTolerance);
}

TEST(ArrowOutline, AnArrowOfWidthFiveAHundredUnitsLongHasTheFullSizeHead) {
  ArrowOutline outline;
  ASSERT_TRUE(ArrowOutline::Build(Point{10, 20}, Point{110, 20}, 5.0f, outline));
  EXPECT_FLOAT_EQ(outline.head_scale, 1.0f);
  EXPECT_FLOAT_EQ(outline.length, 100.0f);
  ExpectPoint(outline.tip, 110, 20);
  ExpectPoint(outline.upper.neck, 110 - 15.8004f, 20 + 3.99f);
  ExpectPoint(outline.lower.neck, 110 - 15.8004f, 20 - 3.99f);
  ExpectPoint(outline.upper.barb_centre, 110 - 18.2f, 20 + 8.1375f);
  ExpectPoint(outline.lower.barb_centre, 110 - 18.2f, 20 - 8.1375f);
  ExpectPoint(outline.upper.outer, 110 - 16.45f, 20 + 9.275f);
  EXPECT_NEAR(outline.barb_radius, 1.995f, kTolerance);
  EXPECT_NEAR(outline.tail_radius, 0.5556f, kTolerance);
}

TEST(ArrowOutline, TheSameArrowTwentyUnitsLongHasItsHeadDividedByTwoPointOne) {
  ArrowOutline outline;
  ASSERT_TRUE(ArrowOutline::Build(Point{10, 20}, Point{30, 20}, 5.0f, outline));
  EXPECT_NEAR(outline.head_scale, 2.1f, 1e-5f);
  ExpectPoint(outline.tip, 30, 20);
  ExpectPoint(outline.upper.neck, 30 - 15.8004f / 2.1f, 20 + 3.99f / 2.1f);
  ExpectPoint(outline.lower.barb_centre, 30 - 18.2f / 2.1f, 20 - 8.1375f / 2.1f);
  EXPECT_NEAR(outline.barb_radius, 1.995f / 2.1f, kTolerance);
  EXPECT_NEAR(outline.tail_radius, 5.0f / 10.5f, kTolerance);
}

TEST(ArrowOutline, TheAngleTurnsTheFrameTowardsTheHead) {
  struct Case {
    Point head;
    float angle;
  };
  for (const Case& c : {Case{{50, 0}, 0.0f}, Case{{-50, 0}, 3.1415925f}, Case{{0, 50}, 1.5707963f},
                        Case{{0, -50}, -1.5707963f}, Case{{30, 40}, std::atan(40.0f / 30.0f)},
                        Case{{-30, 40}, std::atan(40.0f / -30.0f) + 3.1415925f}}) {
    ArrowOutline outline;
    ASSERT_TRUE(ArrowOutline::Build(Point{0, 0}, c.head, 4.0f, outline));
    EXPECT_NEAR(outline.angle, c.angle, 1e-6f);
    EXPECT_NEAR(outline.length, 50.0f, 1e-4f);
    // The model matrix puts the frame's tip on the head.
    const Point tip = velmora::TransformPoint(outline.model, outline.tip);
    EXPECT_NEAR(tip.x, c.head.x, 1e-3f);
    EXPECT_NEAR(tip.y, c.head.y, 1e-3f);
  }
}

TEST(ArrowOutline, EndsLessThanTwoUnitsApartMakeNoArrow) {
  velmora_test::ScopedLogger logger;
  ArrowOutline outline;
  EXPECT_FALSE(ArrowOutline::Build(Point{5, 5}, Point{5, 5}, 4.0f, outline));
  EXPECT_FALSE(ArrowOutline::Build(Point{5, 5}, Point{6.5f, 5}, 4.0f, outline));
  EXPECT_TRUE(ArrowOutline::Build(Point{5, 5}, Point{7, 5}, 4.0f, outline));
  EXPECT_EQ(logger->information,
            std::vector<std::string>(2, "[ArrowRenderer] Can't draw an extremely small arrow"));
}

velmora::Conversions OffsetConversions() {
  velmora::ConversionsValues values;
  values.frame_rect = velmora::Rect(40, 30, 200, 150);
  values.window_size = velmora::Size(240, 180);
  values.scale_x = 1.5f;
  values.scale_y = 1.5f;
  values.zoom = 2.0f;
  return velmora::Conversions(values);
}

TEST(ArrowRendererBounds, TheBoxOfTheOutlineIsAnsweredInStageUnits) {
  // Tail (50, 60) is (15, 45) in output pixels; the arrow points right, 100 output pixels long
  // and 5 wide: its box runs from the tail's half disc to the tip, and up and down to the
  // barbs' round ends (8.1375 + 1.995 from the axis).
  const velmora::Conversions conversions = OffsetConversions();
  velmora::ArrowRenderer renderer(nullptr);
  velmora::ShapeProperties properties;
  properties.line_width = 5.0f / 1.5f;
  const velmora::Rect box =
      renderer.GetBounds(Point{50, 60}, Point{50 + 100 / 1.5f, 60}, properties, conversions);
  const auto stage_x = [](float output) { return output / 1.5f + 40; };
  const auto stage_y = [](float output) { return output / 1.5f + 30; };
  EXPECT_NEAR(box.min.x, stage_x(15 - 0.5556f), kTolerance);
  EXPECT_NEAR(box.max.x, stage_x(115), kTolerance);
  EXPECT_NEAR(box.min.y, stage_y(45 - 10.1325f), kTolerance);
  EXPECT_NEAR(box.max.y, stage_y(45 + 10.1325f), kTolerance);
}

TEST(ArrowRendererBounds, AnArrowTooSmallToDrawIsTheBoxOfItsEnds) {
  velmora_test::ScopedLogger logger;
  velmora::ArrowRenderer renderer(nullptr);
  velmora::ShapeProperties properties;
  properties.line_width = 3.0f;
  // One output pixel apart.
  const velmora::Rect box =
      renderer.GetBounds(Point{51, 61}, Point{51 + 1 / 1.5f, 60}, properties, OffsetConversions());
  EXPECT_EQ(box, velmora::Rect::Normalized(Point{51, 61}, Point{51 + 1 / 1.5f, 60}));
  const float nan = std::nanf("");
  EXPECT_EQ(renderer.GetBounds(Point{nan, 1}, Point{5, 5}, properties, OffsetConversions()),
            velmora::Rect{});
}

}  // namespace
