// Lines and pencil strokes drawn on Mesa, with an image frame away from the origin, a stage
// scale of 1.5 and a zoom of 2: one stage unit is 3 window pixels.
#include <cmath>
#include <limits>
#include <vector>

#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/gl/ReusableBuffer.h"
#include "velmora/render/renderers/BrushRenderer.h"
#include "velmora/render/renderers/LineRenderer.h"

namespace {

using velmora::Point;
using velmora::ShapeProperties;
using velmora_test::Describe;
using velmora_test::Pixels;
using velmora_test::Rgba;

constexpr float kLineNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kLineInfinity = std::numeric_limits<float>::infinity();
const velmora::Color kInk(0.8f, 0.1f, 0.1f, 1.0f);
const velmora::Color kPaper(1.0f, 1.0f, 1.0f, 1.0f);

ShapeProperties Ink(float width) {
  ShapeProperties properties;
  properties.line_width = width;
  properties.color = kInk;
  return properties;
}

class LineRenderersGlTest : public velmora_test::RendererGlTest {
 protected:
  void SetUp() override {
    RendererGlTest::SetUp();
    if (HasFatalFailure()) return;
    line = std::make_shared<velmora::LineRenderer>(data);
    brush = std::make_shared<velmora::BrushRenderer>(data);
    ASSERT_TRUE(line->IsReady());
    ASSERT_TRUE(brush->IsReady());
    ClearTarget(kPaper);
  }

  bool Inked(const Pixels& pixels, const Point& window) const {
    return Near(pixels.At(static_cast<int>(window.x), static_cast<int>(window.y)), ToRgba(kInk));
  }
  bool Blank(const Pixels& pixels, const Point& window) const {
    return pixels.At(static_cast<int>(window.x), static_cast<int>(window.y)) == kWhite;
  }
  // Every pixel still the paper's.
  static bool AllBlank(const Pixels& pixels) {
    for (int y = 0; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        if (pixels.At(x, y) != kWhite) return false;
      }
    }
    return true;
  }

  std::shared_ptr<velmora::LineRenderer> line;
  std::shared_ptr<velmora::BrushRenderer> brush;
  const velmora::ConversionsValues values = Values();
  const velmora::Conversions conversions = MakeConversions();
};

TEST_P(LineRenderersGlTest, AHorizontalLineOfWidthThreeIsFourOutputPixelsAndItsHitShapeThree) {
  // Width 2 stage units is 3 output pixels: drawn 4 thick (window rows 90 to 98 round 94, a
  // one-pixel fringe beyond), hit exactly 3 thick (91 to 97).
  const Point start{50, 60};
  const Point end{80, 60};
  ASSERT_EQ(ToWindow(values, start).y, 94.0f);
  DrawElement([&] { line->Render(start, end, Ink(2.0f), conversions); });
  const Pixels drawn = ReadTarget();
  const Pixels hit = DrawHit([&] {
    line->RenderHit(velmora::hit_kind::kShape, 321, 7, start, end, Ink(2.0f), conversions);
  });
  const int x = 80;
  for (int row = 90; row <= 97; ++row) {
    EXPECT_TRUE(Near(drawn.At(x, row), ToRgba(kInk))) << row << ": " << Describe(drawn.At(x, row));
  }
  for (int row : {87, 88, 100, 101}) EXPECT_EQ(drawn.At(x, row), kWhite) << row;
  for (int row = 91; row <= 96; ++row) {
    EXPECT_EQ(Decode(hit, x, row), (velmora_test::DecodedHit{1, 321, 7})) << row;
  }
  for (int row : {90, 97}) EXPECT_EQ(Decode(hit, x, row).kind, 0) << row;
  // The round caps reach half the thickness beyond the ends.
  EXPECT_TRUE(Inked(drawn, Point{ToWindow(values, end).x + 2, 94}));
  EXPECT_TRUE(Blank(drawn, Point{ToWindow(values, end).x + 7, 94}));
}

TEST_P(LineRenderersGlTest, ADiagonalLineCoversItsAxisAndNothingBeyondItsThickness) {
  const Point start{50, 60};
  const Point end{80, 80};
  DrawElement([&] { line->Render(start, end, Ink(2.0f), conversions); });
  const Pixels drawn = ReadTarget();
  const Point a = ToWindow(values, start);
  const Point b = ToWindow(values, end);
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  const Point normal{-(b.y - a.y) / length, (b.x - a.x) / length};
  for (float along : {0.2f, 0.5f, 0.8f}) {
    const Point on{a.x + (b.x - a.x) * along, a.y + (b.y - a.y) * along};
    EXPECT_TRUE(Inked(drawn, on)) << along;
    EXPECT_TRUE(Inked(drawn, Point{on.x + normal.x * 2, on.y + normal.y * 2})) << along;
    EXPECT_TRUE(Blank(drawn, Point{on.x + normal.x * 7, on.y + normal.y * 7})) << along;
    EXPECT_TRUE(Blank(drawn, Point{on.x - normal.x * 7, on.y - normal.y * 7})) << along;
  }
}

TEST_P(LineRenderersGlTest, ALineMadeByAClickIsARoundDotOfItsThickness) {
  // Width 4 is 6 output pixels: a dot of radius 6 window pixels.
  const Point at{70, 80};
  DrawElement([&] { line->Render(at, at, Ink(4.0f), conversions); });
  const Pixels drawn = ReadTarget();
  const Point centre = ToWindow(values, at);
  EXPECT_TRUE(Inked(drawn, centre));
  for (const Point& direction : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1},
                                 Point{0.7071f, 0.7071f}, Point{-0.7071f, -0.7071f}}) {
    EXPECT_TRUE(Inked(drawn, Point{centre.x + 4 * direction.x, centre.y + 4 * direction.y}));
    EXPECT_TRUE(Blank(drawn, Point{centre.x + 8 * direction.x, centre.y + 8 * direction.y}));
  }
  const Pixels hit = DrawHit(
      [&] { line->RenderHit(velmora::hit_kind::kShape, 12, 0, at, at, Ink(4.0f), conversions); });
  EXPECT_EQ(Decode(hit, static_cast<int>(centre.x), static_cast<int>(centre.y)),
            (velmora_test::DecodedHit{1, 12, 0}));
}

// A bad drag or a broken snapshot: nothing drawn, a message, and no such value reaches GL (the
// fixture's GL counts them).
TEST_P(LineRenderersGlTest, ALineWithGeometryThatIsNotFiniteDrawsNothingAndSaysSo) {
  struct Case {
    Point start;
    Point end;
    float width;
    float zoom;
  };
  for (const Case& c :
       {Case{{kLineNaN, 60}, {80, 60}, 2, 2}, Case{{50, 60}, {80, kLineInfinity}, 2, 2},
        Case{{50, 60}, {80, 60}, kLineNaN, 2}, Case{{50, 60}, {80, 60}, kLineInfinity, 2},
        Case{{50, 60}, {80, 60}, 2, kLineNaN}, Case{{50, 60}, {80, 60}, 2, 0}}) {
    logger->critical.clear();
    checked->ResetCounts();
    const velmora::Conversions broken = MakeConversions(c.zoom);
    DrawElement([&] { line->Render(c.start, c.end, Ink(c.width), broken); });
    DrawHit([&] { line->RenderHit(1, 5, 0, c.start, c.end, Ink(c.width), broken); });
    EXPECT_EQ(checked->draws, 0u);
    EXPECT_TRUE(AllBlank(ReadTarget()));
    EXPECT_EQ(logger->critical,
              std::vector<std::string>(2, "[LineRenderer] Not drawn: its geometry is not finite"));
  }
}

const std::vector<Point> kWavyPoints{{40, 60}, {50, 62}, {60, 60}, {70, 62}, {80, 60}, {90, 62}};

TEST_P(LineRenderersGlTest, AFinishedStrokeRunsThroughTheMidpointsOfItsPoints) {
  DrawElement([&] { brush->Render(kWavyPoints, Point{}, false, Ink(4.0f), false, conversions); });
  const Pixels drawn = ReadTarget();
  for (std::size_t i = 1; i + 1 < kWavyPoints.size(); ++i) {
    const Point mid{(kWavyPoints[i].x + kWavyPoints[i + 1].x) / 2,
                    (kWavyPoints[i].y + kWavyPoints[i + 1].y) / 2};
    const Point window = ToWindow(values, mid);
    EXPECT_TRUE(Inked(drawn, window)) << i;
    EXPECT_TRUE(Blank(drawn, Point{window.x, window.y + 12})) << i;
    EXPECT_TRUE(Blank(drawn, Point{window.x, window.y - 12})) << i;
  }
  // Round dots at both ends.
  EXPECT_TRUE(Inked(drawn, Point{ToWindow(values, kWavyPoints.front()).x - 3,
                                 ToWindow(values, kWavyPoints.front()).y}));
  EXPECT_TRUE(Inked(drawn, Point{ToWindow(values, kWavyPoints.back()).x + 3,
                                 ToWindow(values, kWavyPoints.back()).y}));
}

TEST_P(LineRenderersGlTest, AStrokeBeingDrawnRunsThroughItsPointsAndMovesWithItsOffset) {
  const Point offset{3, -4};
  DrawElement([&] { brush->Render(kWavyPoints, offset, false, Ink(4.0f), true, conversions); });
  const Pixels drawn = ReadTarget();
  for (std::size_t i = 1; i + 1 < kWavyPoints.size(); ++i) {
    const Point window =
        ToWindow(values, Point{kWavyPoints[i].x + offset.x, kWavyPoints[i].y + offset.y});
    EXPECT_TRUE(Inked(drawn, window)) << i;
    EXPECT_TRUE(Blank(drawn, Point{window.x, window.y + 12})) << i;
  }
}

TEST_P(LineRenderersGlTest, StrokesOfTwoOrThreePointsDrawNothing) {
  for (std::size_t count : {2u, 3u}) {
    const std::vector<Point> points(kWavyPoints.begin(), kWavyPoints.begin() + count);
    checked->ResetCounts();
    for (bool live : {false, true}) {
      DrawOnTarget([&] { brush->Render(points, Point{}, false, Ink(4.0f), live, conversions); });
    }
    DrawHit([&] { brush->RenderHit(1, 1, 0, points, Point{}, false, Ink(4.0f), conversions); });
    EXPECT_EQ(checked->draws, 0u) << count;
  }
  EXPECT_TRUE(AllBlank(ReadTarget()));
}

TEST_P(LineRenderersGlTest, AHighlighterStrokeIsDrawnAndHitAtTwiceTheWidth) {
  // Width 4: 6 output pixels, 12 doubled: 6 or 12 window pixels from the middle.
  const Point window = ToWindow(values, Point{65, 61});
  for (bool highlighter : {false, true}) {
    ClearTarget(kPaper);
    DrawElement(
        [&] { brush->Render(kWavyPoints, Point{}, highlighter, Ink(4.0f), false, conversions); });
    const Pixels drawn = ReadTarget();
    const Pixels hit = DrawHit([&] {
      brush->RenderHit(velmora::hit_kind::kShape, 40, 2, kWavyPoints, Point{}, highlighter,
                       Ink(4.0f), conversions);
    });
    const Point probe{window.x, window.y + 9};
    EXPECT_EQ(Inked(drawn, probe), highlighter);
    EXPECT_EQ(Decode(hit, static_cast<int>(probe.x), static_cast<int>(probe.y)).id,
              highlighter ? 40 : 0);
    EXPECT_EQ(Decode(hit, static_cast<int>(window.x), static_cast<int>(window.y)),
              (velmora_test::DecodedHit{1, 40, 2}));
  }
}

TEST_P(LineRenderersGlTest, AStrokeThatTurnsBackGetsARoundDotAtTheTurn) {
  // Out along y = 60 and back: the curve turns back at x = 60 (window 66), where the strip ends
  // square; only the dot reaches beyond.
  const std::vector<Point> points{{40, 60}, {70, 60}, {40, 60}, {38, 60}};
  DrawElement([&] { brush->Render(points, Point{}, false, Ink(4.0f), false, conversions); });
  const Pixels drawn = ReadTarget();
  const Point turn = ToWindow(values, Point{60, 60});
  EXPECT_TRUE(Inked(drawn, Point{turn.x + 3, turn.y}));
  EXPECT_TRUE(Inked(drawn, Point{turn.x + 3, turn.y + 3}));
  EXPECT_TRUE(Blank(drawn, Point{turn.x + 9, turn.y}));
}

TEST_P(LineRenderersGlTest, RepeatedPointsFeedNoBrokenNormalsToGL) {
  // Where two points coincide the curve's tangent vanishes; the stroke still draws, and the
  // fixture's GL sees no value that is not finite.
  const std::vector<Point> points{{50, 60}, {50, 60}, {50, 60}, {70, 60}, {70, 60}, {70, 60}};
  for (bool live : {false, true}) {
    DrawElement([&] { brush->Render(points, Point{}, false, Ink(4.0f), live, conversions); });
  }
  const Pixels drawn = ReadTarget();
  EXPECT_TRUE(Inked(drawn, ToWindow(values, Point{60, 60})));
}

TEST_P(LineRenderersGlTest, AStrokeWithAPointThatIsNotFiniteDrawsNothingAndSaysSo) {
  std::vector<Point> points = kWavyPoints;
  points[3].y = kLineNaN;
  for (bool live : {false, true}) {
    DrawElement([&] { brush->Render(points, Point{}, false, Ink(4.0f), live, conversions); });
  }
  DrawHit([&] { brush->RenderHit(1, 1, 0, points, Point{}, false, Ink(4.0f), conversions); });
  DrawElement([&] {
    brush->Render(kWavyPoints, Point{kLineInfinity, 0}, false, Ink(4.0f), false, conversions);
  });
  EXPECT_TRUE(AllBlank(ReadTarget()));
  EXPECT_EQ(logger->critical,
            std::vector<std::string>(4, "[BrushRenderer] Not drawn: its geometry is not finite"));
}

TEST_P(LineRenderersGlTest, AStrokeOfAHundredThousandPointsDrawsWholeWithinTheBufferCeiling) {
  // The stroke's pieces reach GL the same way on both kinds of context; one is enough for
  // this long one.
  if (GetParam() != velmora_test::ContextKind::kDesktop) GTEST_SKIP() << "drawn on Desktop";
  // A wave across the frame, a hundred thousand points 0.0007 units apart.
  std::vector<Point> points;
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i) {
    const float x = 45.0f + 70.0f * static_cast<float>(i) / (kCount - 1);
    points.push_back(Point{x, 70.0f + 12.0f * std::sin(x / 5.0f)});
  }
  DrawElement([&] { brush->Render(points, Point{}, false, Ink(2.0f), false, conversions); });
  const Pixels drawn = ReadTarget();
  for (float x : {46.0f, 60.0f, 80.0f, 100.0f, 114.0f}) {
    const Point on = ToWindow(values, Point{x, 70.0f + 12.0f * std::sin(x / 5.0f)});
    EXPECT_TRUE(Inked(drawn, on)) << x;
    EXPECT_TRUE(Blank(drawn, Point{on.x, on.y + 16})) << x;
  }
  for (const auto& buffer : {data->extensible_buffer_main, data->extensible_buffer_supplementary}) {
    auto* reusable = dynamic_cast<velmora::ReusableBuffer*>(buffer.get());
    ASSERT_NE(reusable, nullptr);
    EXPECT_LE(reusable->GetCapacity(), velmora::ReusableBuffer::kCeiling);
  }
  EXPECT_LE(checked->largest_draw, 2 * (velmora::BrushRenderer::kSamplesPerDraw + 2));
  EXPECT_TRUE(logger->critical.empty());
}

VELMORA_ON_BOTH_CONTEXTS(LineRenderersGlTest);

}  // namespace
