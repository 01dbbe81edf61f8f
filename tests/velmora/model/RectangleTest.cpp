#include <gtest/gtest.h>

#include <memory>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/model/Rectangle.h"

using velmora::Matrix4;
using velmora::Point;
using velmora::Rect;
using velmora::RectangleStyle;
using velmora_test::ConversionsAtZoom;
using velmora_test::DrawByDrag;
using velmora_test::FakeFollower;
using velmora_test::FakeRectangleRenderer;
using velmora_test::FakeVisualsFactory;
using velmora_test::HeldKeys;
using velmora_test::ShapeWatcher;
namespace modifier = velmora::modifier;

namespace rectangle_test {

struct RectangleFixture {
  explicit RectangleFixture(bool shadow = false) {
    velmora::ShapeProperties properties;
    properties.line_width = 4;
    properties.shadow = shadow;
    rectangle = std::make_shared<velmora::Rectangle>(5, properties, renderer);
  }
  void Place(const Rect& rect) {
    velmora::InternalState state;
    state.rect = rect;
    rectangle->SetInternalState(state);
  }
  Rect DrawnRect() {
    rectangle->Render(ConversionsAtZoom());
    return renderer->rect;
  }
  std::optional<RectangleStyle> DrawnStyle() {
    rectangle->Render(ConversionsAtZoom());
    return renderer->style;
  }
  std::shared_ptr<FakeRectangleRenderer> renderer = std::make_shared<FakeRectangleRenderer>();
  std::shared_ptr<velmora::Rectangle> rectangle;
};

}  // namespace rectangle_test

using rectangle_test::RectangleFixture;

TEST(Rectangle, ADragSpansTheRectangleAndTheModifiersChooseItsForm) {
  struct Case {
    std::uint32_t modifiers;
    Rect rect;
    RectangleStyle style;
  };
  const Case cases[] = {
      {0, Rect(4, 10, 10, 30), RectangleStyle::Frame},
      // The longer offset (20) is cut to the shorter (6), its sign kept.
      {modifier::kShift, Rect(4, 10, 10, 16), RectangleStyle::Frame},
      {modifier::kCommand, Rect(4, 10, 10, 30), RectangleStyle::Filled},
      {modifier::kOption, Rect(4, 10, 10, 30), RectangleStyle::DimOutside},
      {modifier::kCommand | modifier::kOption, Rect(4, 10, 10, 30), RectangleStyle::Filled},
      {modifier::kShift | modifier::kOption, Rect(4, 10, 10, 16), RectangleStyle::DimOutside},
      {modifier::kControl, Rect(4, 10, 10, 30), RectangleStyle::Frame},
  };
  for (const Case& c : cases) {
    RectangleFixture f;
    DrawByDrag(*f.rectangle, Point{10, 10}, Point{4, 30}, c.modifiers);
    EXPECT_EQ(f.DrawnRect(), c.rect) << c.modifiers;
    EXPECT_EQ(f.DrawnStyle(), c.style) << c.modifiers;
  }
}

TEST(Rectangle, TheStyleHeldWhenTheDragEndsIsKept) {
  RectangleFixture f;
  auto watcher = ShapeWatcher::On(*f.rectangle);
  f.rectangle->Begin(Point{0, 0}, HeldKeys(modifier::kCommand));
  f.rectangle->Drag(Point{10, 10}, HeldKeys(modifier::kCommand));
  EXPECT_EQ(f.DrawnStyle(), RectangleStyle::Filled);
  f.rectangle->ModifiersChanged(HeldKeys());
  EXPECT_EQ(f.DrawnStyle(), RectangleStyle::Frame);
  f.rectangle->End(Point{12, 12}, HeldKeys());
  EXPECT_EQ(watcher->events, "rrrP");
  // Later reshaping keeps the style, whatever is held.
  f.rectangle->BeginMarkerMove();
  f.rectangle->MoveNEMarker(Point{20, 20}, HeldKeys(modifier::kCommand));
  f.rectangle->EndMarkerMove();
  EXPECT_EQ(f.DrawnStyle(), RectangleStyle::Frame);
}

TEST(Rectangle, AClickLeavesAnEmptyRectangleThatIsStillDrawn) {
  RectangleFixture f;
  DrawByDrag(*f.rectangle, Point{7, 8}, Point{7, 8});
  EXPECT_EQ(f.DrawnRect(), Rect(7, 8, 7, 8));
  // Its rounded corners draw a dot of the line width, which can be hit.
  EXPECT_FALSE(f.rectangle->IsDegenerate(ConversionsAtZoom()));
  EXPECT_EQ(f.rectangle->GetBounds(ConversionsAtZoom()), Rect(2, 3, 14, 15));
}

TEST(Rectangle, BoundsAddWidthShadowAndMargins) {
  struct Case {
    bool shadow;
    std::uint32_t modifiers;
    Rect bounds;
  };
  const Case cases[] = {
      {false, 0, Rect(-5, -5, 17, 17)},
      {true, 0, Rect(-5, -6, 17, 17)},
      {true, modifier::kCommand, Rect(-5, -6, 17, 17)},
      {true, modifier::kOption, Rect(-5, -5, 17, 17)},  // dimming casts no shadow
  };
  for (const Case& c : cases) {
    RectangleFixture f(c.shadow);
    DrawByDrag(*f.rectangle, Point{0, 0}, Point{10, 10}, c.modifiers);
    EXPECT_EQ(f.rectangle->GetBounds(ConversionsAtZoom()), c.bounds) << c.shadow << c.modifiers;
  }
}

TEST(Rectangle, CornerMarkersHoldTheOppositeCornerOfTheStartRectangle) {
  struct Case {
    void (velmora::Rectangle::*setter)(const Point&, const velmora::IKeyboardInputBlock&);
    Point to;
    std::uint32_t modifiers;
    Rect rect;
  };
  const Case cases[] = {
      {&velmora::Rectangle::MoveNEMarker, {-5, -5}, 0, Rect(-5, -5, 0, 0)},  // crosses over
      {&velmora::Rectangle::MoveNEMarker, {15, 12}, 0, Rect(0, 0, 15, 12)},
      {&velmora::Rectangle::MoveNWMarker, {-2, 14}, 0, Rect(-2, 0, 10, 14)},
      {&velmora::Rectangle::MoveSWMarker, {3, -4}, 0, Rect(3, -4, 10, 10)},
      {&velmora::Rectangle::MoveSEMarker, {13, 2}, 0, Rect(0, 2, 13, 10)},
      // Shift squares about the fixed corner (0, 10).
      {&velmora::Rectangle::MoveSEMarker, {20, -4}, modifier::kShift, Rect(0, -4, 14, 10)},
  };
  for (const Case& c : cases) {
    RectangleFixture f;
    f.Place(Rect(0, 0, 10, 10));
    f.rectangle->BeginMarkerMove();
    ((*f.rectangle).*c.setter)(Point{1, 1}, HeldKeys());  // an earlier step does not matter
    ((*f.rectangle).*c.setter)(c.to, HeldKeys(c.modifiers));
    EXPECT_EQ(f.DrawnRect(), c.rect) << c.to.x << "," << c.to.y;
  }
}

TEST(Rectangle, CancellingRestoresExactlyAndStillReportsASettledChange) {
  RectangleFixture f;
  f.Place(Rect(0.1f, 0.2f, 10.3f, 10.7f));
  auto watcher = ShapeWatcher::On(*f.rectangle);
  f.rectangle->BeginMarkerMove();
  f.rectangle->MoveSWMarker(Point{50, 50}, HeldKeys());
  f.rectangle->CancelMarkerMove();
  EXPECT_EQ(f.DrawnRect(), Rect(0.1f, 0.2f, 10.3f, 10.7f));
  f.rectangle->BeginMove(Point{0, 0});
  f.rectangle->Move(Point{3.3f, -1.1f});
  f.rectangle->CancelMove();
  EXPECT_EQ(f.DrawnRect(), Rect(0.1f, 0.2f, 10.3f, 10.7f));
  EXPECT_EQ(watcher->events, "mrmPrmPm");
}

TEST(Rectangle, MovesShiftTheRectangle) {
  RectangleFixture f;
  f.Place(Rect(0, 0, 10, 10));
  f.rectangle->BeginMove(Point{5, 5});
  f.rectangle->Move(Point{7, 2});
  f.rectangle->EndMove();
  EXPECT_EQ(f.DrawnRect(), Rect(2, -3, 12, 7));
  f.rectangle->MoveBy(Point{-2, 3});
  EXPECT_EQ(f.DrawnRect(), Rect(0, 0, 10, 10));
}

TEST(Rectangle, AQuarterTurnKeepsItNormalisedAndItsStyle) {
  RectangleFixture f;
  DrawByDrag(*f.rectangle, Point{10, 0}, Point{30, 5}, modifier::kOption);
  auto watcher = ShapeWatcher::On(*f.rectangle);
  f.rectangle->RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(0, 0));
  EXPECT_EQ(f.DrawnRect(), Rect(-5, 10, 0, 30));
  EXPECT_EQ(f.DrawnStyle(), RectangleStyle::DimOutside);
  f.rectangle->RotateClockwise(Matrix4::MakeQuarterTurnClockwise(0, 0));
  EXPECT_EQ(f.DrawnRect(), Rect(10, 0, 30, 5));
  EXPECT_EQ(watcher->events, "mm");
}

TEST(Rectangle, FourCornerMarkersFollowTheCorners) {
  RectangleFixture f;
  f.Place(Rect(0, 0, 10, 20));
  auto factory = std::make_shared<FakeVisualsFactory>();
  auto markers = f.rectangle->CreateMarkers(factory);
  ASSERT_EQ(markers.size(), 4u);
  struct Expected {
    int kind;
    Point position;
  };
  const Expected expected[] = {{velmora::marker_kind::kNW, {0, 20}},
                               {velmora::marker_kind::kNE, {10, 20}},
                               {velmora::marker_kind::kSW, {0, 0}},
                               {velmora::marker_kind::kSE, {10, 0}}};
  f.rectangle->MoveBy(Point{1, 1});
  for (std::size_t i = 0; i < markers.size(); ++i) {
    auto* marker = dynamic_cast<FakeFollower*>(markers[i].get());
    EXPECT_EQ(marker->visual_kind, expected[i].kind);
    EXPECT_EQ(marker->position, (Point{expected[i].position.x + 1, expected[i].position.y + 1}));
  }
  EXPECT_EQ(factory->last_marker_target.lock(), f.rectangle);
}

TEST(Rectangle, AMarkerThatIsNotReadyEndsTheMarkers) {
  velmora_test::ScopedLogger logger;
  RectangleFixture f;
  auto factory = std::make_shared<FakeVisualsFactory>();
  factory->unready_at = 3;
  EXPECT_TRUE(f.rectangle->CreateMarkers(factory).empty());
  EXPECT_TRUE(logger->HasCritical("[Rectangle] Can't create SW marker"));
  EXPECT_EQ(factory->markers_made, 3);  // none after the failing one
}

TEST(Rectangle, InternalStateIsTheRectangleAlone) {
  RectangleFixture f;
  DrawByDrag(*f.rectangle, Point{1, 2}, Point{3, 4}, modifier::kCommand);
  velmora::InternalState expected;
  expected.rect = Rect(1, 2, 3, 4);
  EXPECT_EQ(f.rectangle->GetInternalState(), expected);
}

TEST(Rectangle, IdentityAndReadiness) {
  velmora_test::ScopedLogger logger;
  RectangleFixture f;
  f.rectangle->RenderForHit(ConversionsAtZoom());
  EXPECT_EQ(f.renderer->hit, (velmora_test::HitKey{1, 5, 0}));
  EXPECT_EQ(f.rectangle->GetVisualKind(), 101);
  f.renderer->ready = false;
  EXPECT_FALSE(f.rectangle->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Rectangle] rectangle_renderer_ is nullptr or not ready"));
}
