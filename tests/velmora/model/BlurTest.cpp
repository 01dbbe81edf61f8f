#include <gtest/gtest.h>

#include <memory>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/model/Blur.h"

using velmora::Blur;
using velmora::Matrix4;
using velmora::Point;
using velmora::Rect;
using velmora_test::ConversionsAtZoom;
using velmora_test::DrawByDrag;
using velmora_test::FakeBlurRenderer;
using velmora_test::HeldKeys;
using velmora_test::ShapeWatcher;
namespace modifier = velmora::modifier;

namespace blur_test {

struct BlurFixture {
  std::shared_ptr<FakeBlurRenderer> renderer = std::make_shared<FakeBlurRenderer>();
  std::shared_ptr<Blur> blur = std::make_shared<Blur>(8, Rect(0, 0, 100, 100), renderer);
  Rect Drawn() {
    blur->Render(ConversionsAtZoom());
    return renderer->rect;
  }
};

}  // namespace blur_test

using blur_test::BlurFixture;

TEST(Blur, TheAreaIsClampedToTheImageItWasDrawnOn) {
  struct Case {
    Point from, to;
    std::uint32_t modifiers;
    Rect rect;
  };
  const Case cases[] = {
      {{10, 20}, {40, 5}, 0, Rect(10, 5, 40, 20)},
      {{50, 50}, {150, -20}, 0, Rect(50, 0, 100, 50)},
      // Wholly right of the image: empty, on the image's edge.
      {{120, 10}, {140, 30}, 0, Rect(100, 10, 100, 30)},
      // The square is made first and then clamped, so it may come out as a rectangle.
      {{90, 90}, {130, 120}, modifier::kShift, Rect(90, 90, 100, 100)},
      {{60, 10}, {20, 40}, modifier::kShift, Rect(30, 10, 60, 40)},
  };
  for (const Case& c : cases) {
    BlurFixture f;
    DrawByDrag(*f.blur, c.from, c.to, c.modifiers);
    EXPECT_EQ(f.Drawn(), c.rect) << c.from.x << "," << c.from.y << " to " << c.to.x << ","
                                 << c.to.y;
    EXPECT_EQ(f.blur->GetBounds(ConversionsAtZoom()), c.rect);
    EXPECT_EQ(f.blur->GetFrameRect(), c.rect);
  }
}

TEST(Blur, ShiftBeforeTheFirstStepSpansNothing) {
  BlurFixture f;
  auto watcher = ShapeWatcher::On(*f.blur);
  f.blur->Begin(Point{30, 30}, HeldKeys());
  f.blur->ModifiersChanged(HeldKeys(modifier::kShift));
  EXPECT_EQ(f.Drawn(), Rect(30, 30, 30, 30));
  f.blur->Drag(Point{50, 40}, HeldKeys(modifier::kShift));
  EXPECT_EQ(f.Drawn(), Rect(30, 30, 40, 40));
  f.blur->ModifiersChanged(HeldKeys());
  EXPECT_EQ(f.Drawn(), Rect(30, 30, 50, 40));
  f.blur->End(Point{60, 40}, HeldKeys());
  EXPECT_EQ(f.Drawn(), Rect(30, 30, 60, 40));
  EXPECT_EQ(watcher->events, "rrrP");  // the end reports only the settled change
}

TEST(Blur, AnAreaWithoutWidthOrHeightIsDegenerate) {
  struct Case {
    Point from, to;
    bool degenerate;
  };
  const Case cases[] = {{{10, 10}, {10, 10}, true},
                        {{10, 10}, {30, 10}, true},
                        {{120, 10}, {140, 30}, true},
                        {{10, 10}, {11, 11}, false}};
  for (const Case& c : cases) {
    BlurFixture f;
    DrawByDrag(*f.blur, c.from, c.to);
    EXPECT_EQ(f.blur->IsDegenerate(ConversionsAtZoom()), c.degenerate) << c.to.x << "," << c.to.y;
  }
}

TEST(Blur, ItTurnsWithTheImageButNeverMovesOrReshapes) {
  BlurFixture f;
  DrawByDrag(*f.blur, Point{10, 0}, Point{30, 5});
  auto watcher = ShapeWatcher::On(*f.blur);
  f.blur->RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(0, 0));
  EXPECT_EQ(f.Drawn(), Rect(-5, 10, 0, 30));
  EXPECT_FALSE(f.blur->IsMovable());
  EXPECT_FALSE(f.blur->IsDraggable());
  f.blur->BeginMove(Point{0, 0});
  f.blur->Move(Point{50, 50});
  f.blur->MoveBy(Point{50, 50});
  f.blur->BeginMarkerMove();
  f.blur->MoveNEMarker(Point{90, 90}, HeldKeys());
  f.blur->EndMarkerMove();
  EXPECT_EQ(f.Drawn(), Rect(-5, 10, 0, 30));
  EXPECT_FALSE(f.blur->HasInternalState());
  EXPECT_EQ(watcher->events, "m");
}

TEST(Blur, SelectedItShowsAFrameOnItsAreaAndStaysWhereItIsInTheStack) {
  BlurFixture f;
  DrawByDrag(*f.blur, Point{10, 10}, Point{20, 30});
  auto factory = std::make_shared<velmora_test::FakeVisualsFactory>();
  auto markers = f.blur->CreateMarkers(factory);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(factory->last_style, 0);
  EXPECT_EQ(dynamic_cast<velmora_test::FakeFollower*>(markers[0].get())->rect,
            Rect(10, 10, 20, 30));
  EXPECT_EQ(factory->markers_made, 0);
  EXPECT_TRUE(f.blur->IsSelectable());
  EXPECT_FALSE(f.blur->RaisesOnSelect());
  factory->fail = true;
  EXPECT_TRUE(f.blur->CreateMarkers(factory).empty());
}

TEST(Blur, ItIsDrawnFromWhatLiesBeneathWithoutPropertiesOrShadow) {
  velmora_test::ScopedLogger logger;
  BlurFixture f;
  EXPECT_TRUE(f.blur->NeedsBackground());
  EXPECT_EQ(f.blur->GetShadowKind(), 0);
  EXPECT_FALSE(f.blur->HasProperties());
  f.blur->RenderForHit(ConversionsAtZoom());
  EXPECT_EQ(f.renderer->hit, (velmora_test::HitKey{1, 8, 0}));
  EXPECT_EQ(f.blur->GetVisualKind(), 107);
  f.renderer->ready = false;
  EXPECT_FALSE(f.blur->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Blur] blur_renderer_ is nullptr or not ready"));
}
