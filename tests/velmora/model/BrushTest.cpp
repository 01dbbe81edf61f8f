#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/model/Brush.h"
#include "velmora/model/StrokeThinning.h"

using velmora::Brush;
using velmora::Matrix4;
using velmora::Point;
using velmora::Rect;
using velmora_test::ConversionsAtZoom;
using velmora_test::FakeBrushRenderer;
using velmora_test::HeldKeys;
using velmora_test::ShapeWatcher;
namespace modifier = velmora::modifier;

namespace brush_test {

struct BrushFixture {
  explicit BrushFixture(bool shadow = false) {
    velmora::ShapeProperties properties;
    properties.line_width = 4;
    properties.shadow = shadow;
    brush = std::make_shared<Brush>(3, properties, renderer);
  }
  // Begin at the first point, Drag through the middle ones, End at the last.
  void Draw(const std::vector<Point>& points, std::uint32_t modifiers = 0) {
    const auto keys = HeldKeys(modifiers);
    brush->Begin(points.front(), keys);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) brush->Drag(points[i], keys);
    brush->End(points.back(), keys);
  }
  std::vector<Point> Drawn() {
    brush->Render(ConversionsAtZoom());
    return renderer->points;
  }
  std::shared_ptr<FakeBrushRenderer> renderer = std::make_shared<FakeBrushRenderer>();
  std::shared_ptr<Brush> brush;
};

std::vector<Point> Along(std::vector<Point> points, float from_x, float to_x, float step) {
  for (float x = from_x; step > 0 ? x <= to_x : x >= to_x; x += step) points.push_back({x, 0});
  return points;
}

struct ThinningCase {
  const char* name;
  std::vector<Point> collected;
  std::vector<Point> kept;
};

}  // namespace brush_test

using brush_test::Along;
using brush_test::BrushFixture;

TEST(Brush, ThinningKeepsTheShapeCarryingPoints) {
  const brush_test::ThinningCase cases[] = {
      // Steps of 1: the threshold is 6.1.
      {"straight", Along({}, 0, 20, 1), {{0, 0}, {7, 0}, {14, 0}, {20, 0}}},
      // Steps of 3: the threshold grows with the average step to 8.1.
      {"sparse", Along({}, 0, 30, 3), {{0, 0}, {9, 0}, {18, 0}, {27, 0}, {30, 0}}},
      // The turning point is kept: the way back and the way on point the same way.
      {"out and back", Along(Along({}, 0, 5, 1), 4, 0, -1), {{0, 0}, {5, 0}, {0, 0}}},
      {"click", {{3, 4}, {3, 4}}, {{3, 4}, {3, 4}}},
      // A right-angle corner is not a turn back: only the distance keeps points.
      {"corner", {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}}, {{0, 0}, {4, 4}}},
  };
  for (const auto& c : cases) {
    BrushFixture f;
    f.Draw(c.collected);
    EXPECT_EQ(f.Drawn(), c.kept) << c.name;
  }
}

TEST(Brush, ASinglePointIsKeptTwice) {
  EXPECT_EQ(velmora::ThinOutStroke({{1, 2}}), (std::vector<Point>{{1, 2}, {1, 2}}));
  EXPECT_TRUE(velmora::ThinOutStroke({}).empty());
}

TEST(Brush, TheStrokeIsDrawnLiveUntilTheDragEnds) {
  BrushFixture f;
  auto watcher = ShapeWatcher::On(*f.brush);
  const auto keys = HeldKeys();
  f.brush->Begin(Point{0, 0}, keys);
  f.brush->Drag(Point{1, 0}, keys);
  f.brush->Drag(Point{2, 0}, keys);
  f.brush->Render(ConversionsAtZoom());
  EXPECT_TRUE(f.renderer->being_drawn);
  EXPECT_EQ(f.renderer->points.size(), 3u);
  EXPECT_EQ(f.renderer->measures, 0);  // the bounds are measured only when the stroke is done
  EXPECT_EQ(watcher->events, "rr");
  f.brush->End(Point{3, 0}, keys);
  f.brush->Render(ConversionsAtZoom());
  EXPECT_FALSE(f.renderer->being_drawn);
  EXPECT_EQ(watcher->events, "rrP");
  EXPECT_EQ(f.brush->GetBounds(ConversionsAtZoom()), Rect(-5, -5, 10, 7));
}

TEST(Brush, CommandMakesAHighlighterWhileItIsHeld) {
  struct Case {
    std::uint32_t during;
    std::uint32_t at_end;
    bool highlighter;
    Rect bounds;
  };
  const Case cases[] = {
      {0, 0, false, Rect(-5, -6, 17, 7)},  // the shadow lowers the box by one
      {modifier::kCommand, modifier::kCommand, true, Rect(-7, -7, 19, 9)},  // twice as wide
      {modifier::kCommand, 0, false, Rect(-5, -6, 17, 7)},  // released before the end
  };
  for (const Case& c : cases) {
    BrushFixture f(/*shadow=*/true);
    f.brush->Begin(Point{0, 0}, HeldKeys());
    f.brush->Drag(Point{5, 0}, HeldKeys(c.during));
    f.brush->End(Point{10, 0}, HeldKeys(c.at_end));
    float opacity = 1.0f;
    EXPECT_EQ(f.brush->GetOpacityOverride(opacity), c.highlighter);
    EXPECT_EQ(opacity, c.highlighter ? 0.4f : 1.0f);
    EXPECT_EQ(f.brush->GetShadowKind(), c.highlighter ? 0 : 1);
    EXPECT_EQ(f.brush->GetBounds(ConversionsAtZoom()), c.bounds) << c.during << c.at_end;
    f.brush->Render(ConversionsAtZoom());
    EXPECT_EQ(f.renderer->highlighter, c.highlighter);
  }
}

TEST(Brush, PressingCommandMidDragShowsTheHighlighterAtOnce) {
  BrushFixture f;
  auto watcher = ShapeWatcher::On(*f.brush);
  f.brush->Begin(Point{0, 0}, HeldKeys());
  f.brush->ModifiersChanged(HeldKeys(modifier::kCommand));
  float opacity = 0;
  EXPECT_TRUE(f.brush->GetOpacityOverride(opacity));
  f.brush->ModifiersChanged(HeldKeys());
  EXPECT_FALSE(f.brush->GetOpacityOverride(opacity));
  EXPECT_EQ(watcher->events, "rr");
}

TEST(Brush, AMoveShiftsTheDrawingUntilItEnds) {
  BrushFixture f;
  f.Draw({{0, 0}, {10, 0}});
  const std::vector<Point> before = f.Drawn();
  const Rect bounds = f.brush->GetBounds(ConversionsAtZoom());
  auto watcher = ShapeWatcher::On(*f.brush);

  f.brush->BeginMove(Point{1, 1});
  f.brush->Move(Point{4, 5});
  EXPECT_EQ(f.Drawn(), before);
  EXPECT_EQ(f.renderer->move_offset, (Point{3, 4}));
  EXPECT_EQ(f.brush->GetBounds(ConversionsAtZoom()),
            Rect(bounds.min.x + 3, bounds.min.y + 4, bounds.max.x + 3, bounds.max.y + 4));
  f.brush->CancelMove();
  EXPECT_EQ(f.Drawn(), before);
  EXPECT_EQ(f.renderer->move_offset, (Point{0, 0}));
  EXPECT_EQ(f.brush->GetBounds(ConversionsAtZoom()), bounds);

  f.brush->BeginMove(Point{1, 1});
  f.brush->Move(Point{4, 5});
  f.brush->EndMove();
  EXPECT_EQ(f.Drawn(), (std::vector<Point>{{3, 4}, {13, 4}}));
  EXPECT_EQ(f.renderer->move_offset, (Point{0, 0}));
  f.brush->MoveBy(Point{-3, -4});
  EXPECT_EQ(f.Drawn(), before);
  EXPECT_EQ(f.brush->GetBounds(ConversionsAtZoom()), bounds);
  EXPECT_EQ(watcher->events, "rmPmrmPmPm");
}

TEST(Brush, AQuarterTurnTurnsThePointsSilently) {
  BrushFixture f;
  f.Draw({{10, 0}, {20, 0}});
  auto watcher = ShapeWatcher::On(*f.brush);
  f.brush->RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(0, 0));
  EXPECT_EQ(f.Drawn(), (std::vector<Point>{{0, 10}, {0, 20}}));
  EXPECT_EQ(f.brush->GetFrameRect(), Rect(-2, 8, 2, 22));
  f.brush->RotateClockwise(Matrix4::MakeQuarterTurnClockwise(0, 0));
  EXPECT_EQ(f.Drawn(), (std::vector<Point>{{10, 0}, {20, 0}}));
  EXPECT_EQ(watcher->events, "");
}

TEST(Brush, SelectedItShowsOneFrameAroundTheDrawnBox) {
  velmora_test::ScopedLogger logger;
  BrushFixture f;
  f.Draw({{0, 0}, {10, 10}});
  auto factory = std::make_shared<velmora_test::FakeVisualsFactory>();
  auto markers = f.brush->CreateMarkers(factory);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(factory->last_style, 3);
  auto* frame = dynamic_cast<velmora_test::FakeFollower*>(markers[0].get());
  EXPECT_EQ(frame->rect, Rect(-2, -2, 12, 12));
  f.brush->MoveBy(Point{5, 0});
  EXPECT_EQ(frame->rect, Rect(3, -2, 17, 12));
  EXPECT_FALSE(f.brush->HasInternalState());
  EXPECT_EQ(f.brush->GetInternalState(), velmora::InternalState{});
  factory->fail = true;
  EXPECT_TRUE(f.brush->CreateMarkers(factory).empty());
}

TEST(Brush, AStrokeWithoutLengthIsDegenerate) {
  BrushFixture click;
  click.Draw({{5, 5}, {5, 5}, {5, 5}});
  EXPECT_TRUE(click.brush->IsDegenerate(ConversionsAtZoom()));
  BrushFixture dash;
  dash.Draw({{5, 5}, {6, 5}});
  EXPECT_FALSE(dash.brush->IsDegenerate(ConversionsAtZoom()));
}

TEST(Brush, IdentityAndReadiness) {
  velmora_test::ScopedLogger logger;
  BrushFixture f;
  f.brush->RenderForHit(ConversionsAtZoom());
  EXPECT_EQ(f.renderer->hit, (velmora_test::HitKey{1, 3, 0}));
  EXPECT_EQ(f.brush->GetVisualKind(), 104);
  EXPECT_TRUE(f.brush->RaisesOnSelect());
  f.renderer->ready = false;
  EXPECT_FALSE(f.brush->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Brush] brush_renderer_ is nullptr or not ready"));
}
