#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/Line.h"
#include "velmora/model/MarkerKind.h"

using velmora::Line;
using velmora::Matrix4;
using velmora::Point;
using velmora::Rect;
using velmora_test::ConversionsAtZoom;
using velmora_test::DrawByDrag;
using velmora_test::FakeFollower;
using velmora_test::FakeLineRenderer;
using velmora_test::FakeVisualsFactory;
using velmora_test::HeldKeys;
using velmora_test::ShapeWatcher;
namespace modifier = velmora::modifier;

namespace line_test {

struct LineFixture {
  explicit LineFixture(float width = 4.0f, bool shadow = false) {
    velmora::ShapeProperties properties;
    properties.line_width = width;
    properties.shadow = shadow;
    line = std::make_shared<Line>(7, properties, renderer);
  }
  std::shared_ptr<FakeLineRenderer> renderer = std::make_shared<FakeLineRenderer>();
  std::shared_ptr<Line> line;
};

struct SnapCase {
  Point to;
  Point snapped;
};

}  // namespace line_test

using line_test::LineFixture;

class LineSnapping : public testing::TestWithParam<line_test::SnapCase> {};

// Shift snaps the dragged end onto eight directions; the sectors change at slopes 1/2 and 2 and a
// point on a limit takes the earlier direction.
TEST_P(LineSnapping, ShiftSnapsTheDraggedEnd) {
  LineFixture f;
  DrawByDrag(*f.line, Point{0, 0}, GetParam().to, modifier::kShift);
  EXPECT_EQ(f.line->GetStartMarkerPosition(), (Point{0, 0}));
  EXPECT_EQ(f.line->GetEndMarkerPosition(), GetParam().snapped);

  LineFixture unsnapped;
  DrawByDrag(*unsnapped.line, Point{0, 0}, GetParam().to);
  EXPECT_EQ(unsnapped.line->GetEndMarkerPosition(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LineSnapping,
    testing::Values(line_test::SnapCase{{10, 5}, {10, 0}},  // limit: east before north-east
                    line_test::SnapCase{{10, 6}, {8, 8}},
                    line_test::SnapCase{{10, 20}, {15, 15}},  // limit: north-east before north
                    line_test::SnapCase{{10, 21}, {0, 21}}, line_test::SnapCase{{-10, 4}, {-10, 0}},
                    line_test::SnapCase{{-10, 5}, {-7.5f, 7.5f}},  // north-west before west
                    line_test::SnapCase{{-10, 19}, {-14.5f, 14.5f}},
                    line_test::SnapCase{{-10, 20}, {0, 20}},  // north before north-west
                    line_test::SnapCase{{-10, -12}, {-11, -11}},
                    line_test::SnapCase{{3, -30}, {0, -30}},
                    line_test::SnapCase{{12, -8}, {10, -10}}, line_test::SnapCase{{0, 0}, {0, 0}}));

TEST(LineSnapping, ANumberlessPointGivesTheAnchor) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(velmora::SnapToDirection(Point{3, 4}, Point{nan, 1}), (Point{3, 4}));
}

TEST(Line, ReleasingShiftMidDragPutsTheEndBackOnThePointer) {
  LineFixture f;
  auto watcher = ShapeWatcher::On(*f.line);
  f.line->Begin(Point{0, 0}, HeldKeys(modifier::kShift));
  EXPECT_EQ(watcher->events, "");
  f.line->Drag(Point{10, 6}, HeldKeys(modifier::kShift));
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{8, 8}));
  f.line->ModifiersChanged(HeldKeys());
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{10, 6}));
  f.line->ModifiersChanged(HeldKeys(modifier::kShift));
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{8, 8}));
  EXPECT_EQ(watcher->events, "mrmrmr");  // only redraws until the drag ends
  f.line->End(Point{10, 6}, HeldKeys());
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{10, 6}));
  EXPECT_EQ(watcher->events, "mrmrmrmrP");
}

TEST(Line, BoundsCoverTheWidthTheShadowAndThePaintMargins) {
  struct Case {
    Point start, end;
    float width;
    bool shadow;
    Rect bounds;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, 4, false, Rect(-5, -5, 17, 7)},
      {{0, 0}, {10, 0}, 4, true, Rect(-5, -6, 17, 7)},
      {{10, 0}, {0, 0}, 4, true, Rect(-5, -6, 17, 7)},  // the order of the ends does not matter
      {{5, 5}, {5, 5}, 2, false, Rect(1, 1, 11, 11)},   // a zero-length line is a dot
      {{0, 0.5f}, {10, 0.5f}, 1, true, Rect(-3.5f, -4, 15.5f, 6)},
  };
  for (const Case& c : cases) {
    LineFixture f(c.width, c.shadow);
    DrawByDrag(*f.line, c.start, c.end);
    EXPECT_EQ(f.line->GetBounds(ConversionsAtZoom()), c.bounds)
        << c.start.x << "," << c.start.y << " width " << c.width << " shadow " << c.shadow;
    EXPECT_EQ(f.line->GetShadowKind(), c.shadow ? 1 : 0);
  }
}

TEST(Line, DrawsItsEndsAndHitsWithItsIdentity) {
  LineFixture f(3, true);
  DrawByDrag(*f.line, Point{1, 2}, Point{30, 40});
  const auto conversions = ConversionsAtZoom();
  f.line->Render(conversions);
  f.line->RenderForHit(conversions);
  EXPECT_EQ(f.renderer->start, (Point{1, 2}));
  EXPECT_EQ(f.renderer->end, (Point{30, 40}));
  EXPECT_EQ(f.renderer->properties.line_width, 3);
  EXPECT_TRUE(f.renderer->properties.shadow);
  EXPECT_EQ(f.renderer->hit, (velmora_test::HitKey{1, 7, 0}));
  EXPECT_EQ(f.line->GetVisualKind(), 102);
  EXPECT_TRUE(f.line->IsMovable());
  EXPECT_TRUE(f.line->RaisesOnSelect());
}

TEST(Line, MarkerDragSnapsAroundTheOtherEndAndCancelRestoresBothEnds) {
  LineFixture f;
  DrawByDrag(*f.line, Point{0, 0}, Point{20, 0});
  auto watcher = ShapeWatcher::On(*f.line);
  f.line->BeginMarkerMove();
  EXPECT_TRUE(f.line->IsMarkerMoveActive());
  f.line->MoveStartMarker(Point{11, 9}, HeldKeys(modifier::kShift));
  // Snapped about the end (20, 0): the offset (-9, 9) is exactly north-west.
  EXPECT_EQ(f.line->GetStartMarkerPosition(), (Point{11, 9}));
  f.line->MoveStartMarker(Point{12, 7}, HeldKeys(modifier::kShift));
  EXPECT_EQ(f.line->GetStartMarkerPosition(), (Point{12.5f, 7.5f}));
  f.line->MoveEndMarker(Point{-3, 4}, HeldKeys());
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{-3, 4}));
  f.line->CancelMarkerMove();
  EXPECT_FALSE(f.line->IsMarkerMoveActive());
  EXPECT_EQ(f.line->GetStartMarkerPosition(), (Point{0, 0}));
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{20, 0}));
  EXPECT_EQ(watcher->events, "mrmrmrmP");
}

TEST(Line, MovingKeepsLengthAndDirectionExactly) {
  LineFixture f;
  DrawByDrag(*f.line, Point{0.1f, 0.3f}, Point{20.7f, -3.9f});
  const Point start = f.line->GetStartMarkerPosition();
  const Point end = f.line->GetEndMarkerPosition();
  auto watcher = ShapeWatcher::On(*f.line);
  f.line->BeginMove(Point{5, 5});
  f.line->Move(Point{8, 1});
  EXPECT_EQ(f.line->GetStartMarkerPosition(), (Point{start.x + 3, start.y - 4}));
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{end.x + 3, end.y - 4}));
  f.line->CancelMove();
  EXPECT_EQ(f.line->GetStartMarkerPosition(), start);
  EXPECT_EQ(f.line->GetEndMarkerPosition(), end);
  f.line->MoveBy(Point{-2, 6});
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{end.x - 2, end.y + 6}));
  EXPECT_EQ(watcher->events, "rmPmPm");
}

TEST(Line, QuarterTurnMovesTheEndsWithoutReportingAChange) {
  LineFixture f;
  DrawByDrag(*f.line, Point{10, 0}, Point{20, 5});
  auto watcher = ShapeWatcher::On(*f.line);
  f.line->RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(0, 0));
  EXPECT_EQ(f.line->GetStartMarkerPosition(), (Point{0, 10}));
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{-5, 20}));
  f.line->RotateClockwise(Matrix4::MakeQuarterTurnClockwise(0, 0));
  EXPECT_EQ(f.line->GetEndMarkerPosition(), (Point{20, 5}));
  EXPECT_EQ(watcher->events, "mm");
}

TEST(Line, InternalStateIsTheTwoEnds) {
  LineFixture f;
  DrawByDrag(*f.line, Point{1, 2}, Point{3, 4});
  ASSERT_TRUE(f.line->HasInternalState());
  const velmora::InternalState state = f.line->GetInternalState();
  EXPECT_EQ(state.first_point, (Point{1, 2}));
  EXPECT_EQ(state.second_point, (Point{3, 4}));
  EXPECT_EQ(state.rect, Rect());
  velmora::InternalState moved = state;
  moved.first_point = Point{-1, -1};
  auto watcher = ShapeWatcher::On(*f.line);
  f.line->SetInternalState(moved);
  EXPECT_EQ(f.line->GetStartMarkerPosition(), (Point{-1, -1}));
  EXPECT_EQ(watcher->events, "mP");
}

TEST(Line, MarkersSitOnTheEndsAndReportTheParentWhileItLives) {
  LineFixture f;
  DrawByDrag(*f.line, Point{1, 2}, Point{3, 4});
  auto factory = std::make_shared<FakeVisualsFactory>();
  auto markers = f.line->CreateMarkers(factory);
  ASSERT_EQ(markers.size(), 2u);
  auto* start = dynamic_cast<FakeFollower*>(markers[0].get());
  auto* end = dynamic_cast<FakeFollower*>(markers[1].get());
  EXPECT_EQ(start->visual_kind, velmora::marker_kind::kLineEnd);
  EXPECT_EQ(end->visual_kind, velmora::marker_kind::kLineEnd);
  EXPECT_EQ(factory->last_marker_target.lock(), f.line);
  f.line->MoveBy(Point{10, 0});
  EXPECT_EQ(start->position, (Point{11, 2}));
  EXPECT_EQ(end->position, (Point{13, 4}));

  auto parent = std::make_shared<Line>(9, velmora::ShapeProperties{}, f.renderer);
  f.line->SetParent(parent);
  f.line->CreateMarkers(factory);
  EXPECT_EQ(factory->last_marker_target.lock(), parent);
  parent.reset();
  f.line->CreateMarkers(factory);
  EXPECT_EQ(factory->last_marker_target.lock(), f.line);
}

TEST(Line, MarkerFailuresNameTheMarkerAndGiveNoMarkers) {
  velmora_test::ScopedLogger logger;
  LineFixture f;
  auto factory = std::make_shared<FakeVisualsFactory>();
  factory->unready_at = 2;
  EXPECT_TRUE(f.line->CreateMarkers(factory).empty());
  EXPECT_TRUE(logger->HasCritical("[LinearShape] Can't create end marker"));
  factory->fail = true;
  EXPECT_TRUE(f.line->CreateMarkers(factory).empty());
  EXPECT_TRUE(logger->HasCritical("[LinearShape] Can't create start marker"));
}

TEST(Line, NotReadyWithoutAReadyRenderer) {
  velmora_test::ScopedLogger logger;
  LineFixture f;
  EXPECT_TRUE(f.line->IsReady());
  f.renderer->ready = false;
  EXPECT_FALSE(f.line->IsReady());
  Line without(1, velmora::ShapeProperties{}, nullptr);
  EXPECT_FALSE(without.IsReady());
  without.Render(ConversionsAtZoom());
  EXPECT_EQ(logger->critical.size(), 2u);
  EXPECT_TRUE(logger->HasCritical("[Line] line_rendrer_ is nullptr or not ready"));
}
