#include <gtest/gtest.h>

#include <memory>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/InternalStateChangeCommand.h"

using velmora::Arrow;
using velmora::Point;
using velmora::Rect;
using velmora_test::ConversionsAtZoom;
using velmora_test::DrawByDrag;
using velmora_test::FakeArrowRenderer;
using velmora_test::HeldKeys;
namespace modifier = velmora::modifier;

namespace arrow_test {

struct ArrowFixture {
  explicit ArrowFixture(bool shadow = false) {
    velmora::ShapeProperties properties;
    properties.line_width = 2;
    properties.shadow = shadow;
    arrow = std::make_shared<Arrow>(4, properties, renderer);
  }
  // Tail and head as the renderer is handed them.
  std::pair<Point, Point> Drawn() {
    arrow->Render(ConversionsAtZoom());
    return {renderer->tail, renderer->head};
  }
  std::shared_ptr<FakeArrowRenderer> renderer = std::make_shared<FakeArrowRenderer>();
  std::shared_ptr<Arrow> arrow;
};

using Ends = std::pair<Point, Point>;

}  // namespace arrow_test

using arrow_test::ArrowFixture;
using arrow_test::Ends;

TEST(Arrow, CommandAtTheStartPutsTheHeadAtTheStartPoint) {
  ArrowFixture plain;
  DrawByDrag(*plain.arrow, Point{0, 0}, Point{10, 0});
  EXPECT_EQ(plain.Drawn(), (Ends{{0, 0}, {10, 0}}));

  ArrowFixture reversed;
  DrawByDrag(*reversed.arrow, Point{0, 0}, Point{10, 0}, modifier::kCommand);
  EXPECT_EQ(reversed.Drawn(), (Ends{{10, 0}, {0, 0}}));
  // The start marker stays where the drag began.
  EXPECT_EQ(reversed.arrow->GetStartMarkerPosition(), (Point{0, 0}));
}

TEST(Arrow, TheDirectionFollowsModifierChangesButNotDragSteps) {
  ArrowFixture f;
  f.arrow->Begin(Point{0, 0}, HeldKeys());
  f.arrow->Drag(Point{10, 0}, HeldKeys(modifier::kCommand));
  EXPECT_EQ(f.Drawn(), (Ends{{0, 0}, {10, 0}}));
  f.arrow->ModifiersChanged(HeldKeys(modifier::kCommand));
  EXPECT_EQ(f.Drawn(), (Ends{{10, 0}, {0, 0}}));
  f.arrow->ModifiersChanged(HeldKeys());
  EXPECT_EQ(f.Drawn(), (Ends{{0, 0}, {10, 0}}));
  f.arrow->End(Point{12, 0}, HeldKeys(modifier::kCommand));
  EXPECT_EQ(f.Drawn(), (Ends{{0, 0}, {12, 0}}));
}

TEST(Arrow, ShiftSnapsTheDraggedEndWhicheverEndCarriesTheHead) {
  for (const std::uint32_t direction : {0u, modifier::kCommand}) {
    ArrowFixture f;
    DrawByDrag(*f.arrow, Point{0, 0}, Point{10, 6}, modifier::kShift | direction);
    EXPECT_EQ(f.arrow->GetEndMarkerPosition(), (Point{8, 8})) << direction;
  }
}

TEST(Arrow, BoundsCoverTheOutlineAtTheHead) {
  // The fake outline is the box of tail and head, the head grown by 3.
  struct Case {
    std::uint32_t modifiers;
    bool shadow;
    Rect bounds;
  };
  const Case cases[] = {
      {0, false, Rect(-3, -6, 18, 8)},
      {modifier::kCommand, false, Rect(-6, -6, 15, 8)},  // head at the start point
      {0, true, Rect(-3, -7, 18, 8)},                    // shadow: one lower, rounded down
  };
  for (const Case& c : cases) {
    ArrowFixture f(c.shadow);
    DrawByDrag(*f.arrow, Point{0, 0}, Point{10, 0}, c.modifiers);
    EXPECT_EQ(f.arrow->GetBounds(ConversionsAtZoom()), c.bounds) << c.modifiers << c.shadow;
  }
}

TEST(Arrow, UndoOfAnEndMarkerDragKeepsTheArrowReversed) {
  velmora_test::ModelFixture model;
  ArrowFixture f;
  DrawByDrag(*f.arrow, Point{0, 0}, Point{10, 0}, modifier::kCommand);
  const velmora::InternalState before = f.arrow->GetInternalState();
  EXPECT_TRUE(before.arrow);
  f.arrow->BeginMarkerMove();
  f.arrow->MoveEndMarker(Point{30, 30}, HeldKeys());
  f.arrow->EndMarkerMove();
  model.holder->AddCommand(std::make_shared<velmora::InternalStateChangeCommand>(
      f.arrow, before, f.arrow->GetInternalState()));
  ASSERT_EQ(model.holder->Undo(), velmora::result::kDone);
  EXPECT_EQ(f.Drawn(), (Ends{{10, 0}, {0, 0}}));
  ASSERT_EQ(model.holder->Redo(), velmora::result::kDone);
  EXPECT_EQ(f.Drawn(), (Ends{{30, 30}, {0, 0}}));
}

TEST(Arrow, SettingTheInternalStateTakesTheDirectionToo) {
  ArrowFixture f;
  DrawByDrag(*f.arrow, Point{0, 0}, Point{10, 0});
  velmora::InternalState state;
  state.first_point = Point{1, 1};
  state.second_point = Point{2, 2};
  state.arrow = true;
  auto watcher = velmora_test::ShapeWatcher::On(*f.arrow);
  f.arrow->SetInternalState(state);
  EXPECT_EQ(f.Drawn(), (Ends{{2, 2}, {1, 1}}));
  EXPECT_EQ(watcher->events, "mP");
}

TEST(Arrow, TooShortForAnOutlineAtThisZoomIsDegenerate) {
  struct Case {
    Point end;
    float zoom;
    bool degenerate;
  };
  const Case cases[] = {
      {{0, 0}, 1, true},  {{1.5f, 0}, 1, true}, {{1.5f, 0}, 2, false},
      {{2, 0}, 1, false}, {{1, 1}, 1, true},    {{40, 0}, 0.04f, true},
  };
  for (const Case& c : cases) {
    ArrowFixture f;
    DrawByDrag(*f.arrow, Point{0, 0}, c.end);
    EXPECT_EQ(f.arrow->IsDegenerate(ConversionsAtZoom(c.zoom)), c.degenerate)
        << c.end.x << "," << c.end.y << " at zoom " << c.zoom;
  }
}

TEST(Arrow, IdentityAndReadiness) {
  velmora_test::ScopedLogger logger;
  ArrowFixture f;
  f.arrow->RenderForHit(ConversionsAtZoom());
  EXPECT_EQ(f.renderer->hit, (velmora_test::HitKey{1, 4, 0}));
  EXPECT_EQ(f.arrow->GetVisualKind(), 100);
  EXPECT_TRUE(f.arrow->IsReady());
  f.renderer->ready = false;
  EXPECT_FALSE(f.arrow->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Arrow] arrow_renderer_ is nullptr or not ready"));
}
