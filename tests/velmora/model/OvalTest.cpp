#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/model/InternalStateChangeCommand.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/model/Oval.h"

using velmora::Matrix4;
using velmora::Oval;
using velmora::Point;
using velmora::Rect;
using velmora_test::ConversionsAtZoom;
using velmora_test::DrawByDrag;
using velmora_test::FakeFollower;
using velmora_test::FakeOvalRenderer;
using velmora_test::FakeVisualsFactory;
using velmora_test::HeldKeys;
using velmora_test::ShapeWatcher;
namespace modifier = velmora::modifier;

namespace oval_test {

struct OvalFixture {
  explicit OvalFixture(float width = 2, bool shadow = false) {
    velmora::ShapeProperties properties;
    properties.line_width = width;
    properties.shadow = shadow;
    oval = std::make_shared<Oval>(6, properties, renderer);
  }
  void Place(const Point& centre, float horizontal, float vertical) {
    velmora::InternalState state;
    state.first_point = centre;
    state.first_radius = horizontal;
    state.second_radius = vertical;
    oval->SetInternalState(state);
  }
  // Centre and radii as drawn.
  void ExpectDrawn(const Point& centre, float horizontal, float vertical) {
    oval->Render(ConversionsAtZoom());
    EXPECT_EQ(renderer->centre, centre);
    EXPECT_FLOAT_EQ(renderer->horizontal_radius, horizontal);
    EXPECT_FLOAT_EQ(renderer->vertical_radius, vertical);
  }
  std::shared_ptr<FakeOvalRenderer> renderer = std::make_shared<FakeOvalRenderer>();
  std::shared_ptr<Oval> oval;
};

}  // namespace oval_test

using oval_test::OvalFixture;

TEST(Oval, ADragGivesTheEllipseThroughTheCornersOrTheCircleOnTheDiagonal) {
  struct Case {
    Point from, to;
    std::uint32_t modifiers;
    Point centre;
    float horizontal, vertical;
    bool filled;
  };
  const float diagonal_half = std::sqrt(500.0f) / 2;  // about 11.180
  const Case cases[] = {
      {{0, 0}, {20, 10}, 0, {10, 5}, 20 / 1.4142135f, 10 / 1.4142135f, false},
      {{20, 10}, {0, 0}, 0, {10, 5}, 20 / 1.4142135f, 10 / 1.4142135f, false},
      {{0, 0}, {20, 10}, modifier::kShift, {10, 5}, diagonal_half, diagonal_half, false},
      {{0, 0}, {20, 10}, modifier::kCommand, {10, 5}, 20 / 1.4142135f, 10 / 1.4142135f, true},
      {{0, 0}, {-6, 8}, modifier::kShift | modifier::kCommand, {-3, 4}, 5, 5, true},
      {{4, 4}, {4, 4}, 0, {4, 4}, 0, 0, false},
  };
  for (const Case& c : cases) {
    OvalFixture f;
    DrawByDrag(*f.oval, c.from, c.to, c.modifiers);
    f.ExpectDrawn(c.centre, c.horizontal, c.vertical);
    EXPECT_EQ(f.renderer->filled, c.filled);
  }
}

TEST(Oval, ModifiersChosenAtTheStartOrMidDragReshapeAtOnce) {
  OvalFixture f;
  auto watcher = ShapeWatcher::On(*f.oval);
  f.oval->Begin(Point{0, 0}, HeldKeys(modifier::kCommand));
  f.oval->Render(ConversionsAtZoom());
  EXPECT_TRUE(f.renderer->filled);
  f.oval->Drag(Point{6, 8}, HeldKeys(modifier::kCommand));
  f.oval->ModifiersChanged(HeldKeys(modifier::kShift));
  f.ExpectDrawn(Point{3, 4}, 5, 5);
  EXPECT_FALSE(f.renderer->filled);
  f.oval->End(Point{6, 8}, HeldKeys());
  f.ExpectDrawn(Point{3, 4}, 6 / 1.4142135f, 8 / 1.4142135f);
  EXPECT_EQ(watcher->events, "rrrP");
}

TEST(Oval, SideMarkersMoveOneSideAndShiftMakesACircle) {
  struct Case {
    void (Oval::*setter)(const Point&, const velmora::IKeyboardInputBlock&);
    Point to;
    std::uint32_t modifiers;
    Point centre;
    float horizontal, vertical;
  };
  // The oval starts at centre (0, 0) with radii (30, 10).
  const Case cases[] = {
      {&Oval::MoveNMarker, {99, 40}, 0, {0, 15}, 30, 25},  // the pointer's x is ignored
      {&Oval::MoveNMarker, {0, 40}, modifier::kShift, {0, 15}, 25, 25},
      {&Oval::MoveNMarker, {0, -20}, 0, {0, -15}, 30, 5},  // below the south point: no flip
      {&Oval::MoveSMarker, {0, -40}, 0, {0, -15}, 30, 25},
      {&Oval::MoveWMarker, {-50, 7}, 0, {-10, 0}, 40, 10},
      {&Oval::MoveEMarker, {10, 7}, 0, {-10, 0}, 20, 10},
      {&Oval::MoveEMarker, {10, 7}, modifier::kShift, {-10, 0}, 20, 20},
  };
  for (const Case& c : cases) {
    OvalFixture f;
    f.Place(Point{0, 0}, 30, 10);
    auto watcher = ShapeWatcher::On(*f.oval);
    f.oval->BeginMarkerMove();
    ((*f.oval).*c.setter)(Point{3, 3}, HeldKeys());  // an earlier step does not matter
    ((*f.oval).*c.setter)(c.to, HeldKeys(c.modifiers));
    f.ExpectDrawn(c.centre, c.horizontal, c.vertical);
    EXPECT_EQ(watcher->events, "rmrm");
  }
}

TEST(Oval, ReleasingShiftLeavesTheOtherRadiusWhereItWasLastSet) {
  OvalFixture f;
  f.Place(Point{0, 0}, 30, 10);
  f.oval->BeginMarkerMove();
  f.oval->MoveNMarker(Point{0, 40}, HeldKeys(modifier::kShift));
  f.oval->MoveNMarker(Point{0, 50}, HeldKeys());
  f.ExpectDrawn(Point{0, 20}, 25, 30);
  f.oval->CancelMarkerMove();
  f.ExpectDrawn(Point{0, 0}, 30, 10);
}

TEST(Oval, UndoOfAMarkerDragRestoresCentreAndRadiiAndIgnoresTheRectangle) {
  velmora_test::ModelFixture model;
  OvalFixture f;
  f.Place(Point{1, 2}, 30, 10);
  const velmora::InternalState before = f.oval->GetInternalState();
  EXPECT_EQ(before.rect, Rect());
  f.oval->BeginMarkerMove();
  f.oval->MoveWMarker(Point{-69, 0}, HeldKeys(modifier::kShift));
  f.oval->EndMarkerMove();
  velmora::InternalState after = f.oval->GetInternalState();
  after.rect = Rect(1, 1, 2, 2);  // not the oval's: must not matter
  model.holder->AddCommand(
      std::make_shared<velmora::InternalStateChangeCommand>(f.oval, before, after));
  ASSERT_EQ(model.holder->Undo(), velmora::result::kDone);
  f.ExpectDrawn(Point{1, 2}, 30, 10);
  ASSERT_EQ(model.holder->Redo(), velmora::result::kDone);
  f.ExpectDrawn(Point{-19, 2}, 50, 50);
  EXPECT_EQ(f.oval->GetBounds(ConversionsAtZoom()), Rect(-73, -52, 37, 58));
}

TEST(Oval, BoundsAddWidthShadowAndMargins) {
  OvalFixture plain(2, false);
  plain.Place(Point{10, 5}, 10, 5);
  EXPECT_EQ(plain.oval->GetBounds(ConversionsAtZoom()), Rect(-4, -4, 26, 16));
  OvalFixture shadowed(2, true);
  shadowed.Place(Point{10, 5}, 10, 5);
  EXPECT_EQ(shadowed.oval->GetBounds(ConversionsAtZoom()), Rect(-4, -5, 26, 16));
  EXPECT_EQ(shadowed.oval->GetShadowKind(), 1);
}

TEST(Oval, AQuarterTurnMovesTheCentreAndSwapsTheRadii) {
  OvalFixture f;
  f.Place(Point{10, 0}, 30, 10);
  auto watcher = ShapeWatcher::On(*f.oval);
  f.oval->RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(0, 0));
  f.ExpectDrawn(Point{0, 10}, 10, 30);
  f.oval->RotateClockwise(Matrix4::MakeQuarterTurnClockwise(0, 0));
  f.ExpectDrawn(Point{10, 0}, 30, 10);
  EXPECT_EQ(watcher->events, "mm");
}

TEST(Oval, MovesShiftTheCentre) {
  OvalFixture f;
  f.Place(Point{10, 0}, 30, 10);
  f.oval->BeginMove(Point{1, 1});
  f.oval->Move(Point{4, 5});
  f.ExpectDrawn(Point{13, 4}, 30, 10);
  f.oval->CancelMove();
  f.ExpectDrawn(Point{10, 0}, 30, 10);
  f.oval->MoveBy(Point{-1, -2});
  f.ExpectDrawn(Point{9, -2}, 30, 10);
}

TEST(Oval, SideMarkersSitOnTheFourSides) {
  velmora_test::ScopedLogger logger;
  OvalFixture f;
  f.Place(Point{10, 5}, 4, 2);
  auto factory = std::make_shared<FakeVisualsFactory>();
  auto markers = f.oval->CreateMarkers(factory);
  ASSERT_EQ(markers.size(), 4u);
  struct Expected {
    int kind;
    Point position;
  };
  const Expected expected[] = {{velmora::marker_kind::kN, {10, 7}},
                               {velmora::marker_kind::kS, {10, 3}},
                               {velmora::marker_kind::kW, {6, 5}},
                               {velmora::marker_kind::kE, {14, 5}}};
  for (std::size_t i = 0; i < markers.size(); ++i) {
    auto* marker = dynamic_cast<FakeFollower*>(markers[i].get());
    EXPECT_EQ(marker->visual_kind, expected[i].kind);
    EXPECT_EQ(marker->position, expected[i].position);
  }
  factory->unready_at = factory->markers_made + 4;
  EXPECT_TRUE(f.oval->CreateMarkers(factory).empty());
  EXPECT_TRUE(logger->HasCritical("[Oval] Can't create E marker"));
}

TEST(Oval, IdentityAndReadiness) {
  velmora_test::ScopedLogger logger;
  OvalFixture f;
  f.oval->RenderForHit(ConversionsAtZoom());
  EXPECT_EQ(f.renderer->hit, (velmora_test::HitKey{1, 6, 0}));
  EXPECT_EQ(f.oval->GetVisualKind(), 103);
  EXPECT_TRUE(f.oval->RaisesOnSelect());
  f.renderer->ready = false;
  EXPECT_FALSE(f.oval->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Oval] oval_renderer is nullptr or not ready"));
}
