#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/model/Picture.h"

using velmora::Matrix4;
using velmora::Picture;
using velmora::Point;
using velmora::Rect;
using velmora_test::ConversionsAtZoom;
using velmora_test::FakeFollower;
using velmora_test::FakePictureRenderer;
using velmora_test::HeldKeys;
using velmora_test::ShapeWatcher;
namespace modifier = velmora::modifier;

namespace picture_test {

struct PictureFixture {
  explicit PictureFixture(const Rect& rect)
      : picture(std::make_shared<Picture>(2, rect, renderer)) {}
  Rect Drawn() {
    picture->Render(ConversionsAtZoom());
    return renderer->rect;
  }
  int Turned() {
    picture->Render(ConversionsAtZoom());
    return renderer->rotation.GetDegrees();
  }
  std::shared_ptr<FakePictureRenderer> renderer = std::make_shared<FakePictureRenderer>();
  std::shared_ptr<Picture> picture;
};

using CornerSetter = void (Picture::*)(const Point&, const velmora::IKeyboardInputBlock&);

}  // namespace picture_test

using picture_test::PictureFixture;

TEST(Picture, CornerDragsKeepTheAspectRatioAndTheMinimumSize) {
  struct Case {
    Rect start;
    picture_test::CornerSetter setter;
    Point to;
    Rect rect;
  };
  const Case cases[] = {
      // Wider than high: the horizontal distance leads.
      {Rect(0, 0, 200, 100), &Picture::MoveNEMarker, {300, 0}, Rect(0, 0, 300, 150)},
      {Rect(0, 0, 200, 100), &Picture::MoveNEMarker, {-50, 500}, Rect(0, 0, 10, 5)},
      {Rect(0, 0, 200, 100), &Picture::MoveSWMarker, {100, 999}, Rect(100, 50, 200, 100)},
      {Rect(0, 0, 200, 100), &Picture::MoveNWMarker, {-100, 0}, Rect(-100, 0, 200, 150)},
      // Square or higher than wide: the vertical distance leads.
      {Rect(0, 0, 100, 100), &Picture::MoveSEMarker, {300, -20}, Rect(0, -20, 120, 100)},
      {Rect(0, 0, 40, 80), &Picture::MoveNEMarker, {0, 40}, Rect(0, 0, 20, 40)},
      // The minimum is the initial size when that is below 10: 6 x 40 stops at height 10.
      {Rect(0, 0, 6, 40), &Picture::MoveNEMarker, {-100, -100}, Rect(0, 0, 1.5f, 10)},
      {Rect(0, 0, 40, 6), &Picture::MoveNEMarker, {-100, -100}, Rect(0, 0, 10, 1.5f)},
  };
  for (const Case& c : cases) {
    PictureFixture f(c.start);
    auto watcher = ShapeWatcher::On(*f.picture);
    f.picture->BeginMarkerMove();
    ((*f.picture).*c.setter)(Point{1, 1}, HeldKeys());           // an earlier step does not matter
    ((*f.picture).*c.setter)(c.to, HeldKeys(modifier::kShift));  // nor does any modifier
    EXPECT_EQ(f.Drawn(), c.rect) << c.to.x << "," << c.to.y;
    EXPECT_EQ(watcher->events, "mrmr");
  }
}

TEST(Picture, AnInitialRectangleIsNormalised) {
  PictureFixture f(Rect(200, 100, 0, 0));
  EXPECT_EQ(f.Drawn(), Rect(0, 0, 200, 100));
}

TEST(Picture, APictureWithoutExtentIsNotResizedIntoNonsense) {
  PictureFixture f(Rect(5, 5, 5, 5));
  f.picture->BeginMarkerMove();
  f.picture->MoveNEMarker(Point{50, 50}, HeldKeys());
  EXPECT_EQ(f.Drawn(), Rect(5, 5, 5, 5));
}

TEST(Picture, QuarterTurnsTurnTheImageInsideItsRectangle) {
  PictureFixture f(Rect(0, 0, 200, 100));
  auto watcher = ShapeWatcher::On(*f.picture);
  f.picture->RotateClockwise(Matrix4::MakeQuarterTurnClockwise(100, 50));
  EXPECT_EQ(f.Turned(), 270);
  EXPECT_EQ(f.Drawn(), Rect(50, -50, 150, 150));
  f.picture->RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(100, 50));
  EXPECT_EQ(f.Drawn(), Rect(0, 0, 200, 100));
  for (int i = 0; i < 4; ++i) {
    f.picture->RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(0, 0));
  }
  EXPECT_EQ(f.Turned(), 0);
  EXPECT_EQ(f.Drawn(), Rect(0, 0, 200, 100));
  EXPECT_EQ(watcher->events, "mmmmmm");
}

TEST(Picture, ItMovesOnlyOnceSelectedAndIsNeverRaised) {
  PictureFixture f(Rect(0, 0, 20, 10));
  EXPECT_FALSE(f.picture->IsMovable());
  EXPECT_TRUE(f.picture->IsDraggable());
  EXPECT_FALSE(f.picture->RaisesOnSelect());
  f.picture->BeginMove(Point{5, 5});
  f.picture->Move(Point{8, 1});
  EXPECT_EQ(f.Drawn(), Rect(3, -4, 23, 6));
  f.picture->CancelMove();
  EXPECT_EQ(f.Drawn(), Rect(0, 0, 20, 10));
  f.picture->MoveBy(Point{1, 2});
  EXPECT_EQ(f.Drawn(), Rect(1, 2, 21, 12));
}

TEST(Picture, AMarkerDragIsUndoneThroughTheRectangle) {
  PictureFixture f(Rect(0, 0, 200, 100));
  const velmora::InternalState before = f.picture->GetInternalState();
  EXPECT_EQ(before.rect, Rect(0, 0, 200, 100));
  f.picture->BeginMarkerMove();
  f.picture->MoveNEMarker(Point{300, 0}, HeldKeys());
  f.picture->CancelMarkerMove();
  EXPECT_EQ(f.Drawn(), Rect(0, 0, 200, 100));
  velmora::InternalState bigger;
  bigger.rect = Rect(0, 0, 400, 200);
  auto watcher = ShapeWatcher::On(*f.picture);
  f.picture->SetInternalState(bigger);
  EXPECT_EQ(f.Drawn(), Rect(0, 0, 400, 200));
  EXPECT_EQ(f.picture->GetBounds(ConversionsAtZoom()), Rect(0, 0, 400, 200));
  EXPECT_EQ(watcher->events, "mP");
}

TEST(Picture, SelectedItShowsAFrameAndFourCornerMarkers) {
  PictureFixture f(Rect(0, 0, 20, 10));
  auto factory = std::make_shared<velmora_test::FakeVisualsFactory>();
  auto elements = f.picture->CreateMarkers(factory);
  ASSERT_EQ(elements.size(), 5u);
  EXPECT_EQ(factory->last_style, 0);
  EXPECT_EQ(dynamic_cast<FakeFollower*>(elements[0].get())->rect, Rect(0, 0, 20, 10));
  const int kinds[] = {velmora::marker_kind::kNW, velmora::marker_kind::kNE,
                       velmora::marker_kind::kSW, velmora::marker_kind::kSE};
  const Point positions[] = {{0, 10}, {20, 10}, {0, 0}, {20, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    auto* marker = dynamic_cast<FakeFollower*>(elements[i + 1].get());
    EXPECT_EQ(marker->visual_kind, kinds[i]);
    EXPECT_EQ(marker->position, positions[i]);
  }
}

TEST(Picture, AnElementThatCannotBeMadeEndsTheList) {
  velmora_test::ScopedLogger logger;
  PictureFixture f(Rect(0, 0, 20, 10));
  auto frameless = std::make_shared<velmora_test::FakeVisualsFactory>();
  frameless->unready_at = 1;
  EXPECT_TRUE(f.picture->CreateMarkers(frameless).empty());
  EXPECT_TRUE(logger->HasCritical("[Picture] Can't create a selection frame"));
  EXPECT_EQ(frameless->markers_made, 0);
  auto markerless = std::make_shared<velmora_test::FakeVisualsFactory>();
  markerless->unready_at = 2;
  EXPECT_TRUE(f.picture->CreateMarkers(markerless).empty());
  EXPECT_TRUE(logger->HasCritical("[Picture] Can't create NW marker"));
}

TEST(Picture, IdentityAndReadiness) {
  velmora_test::ScopedLogger logger;
  PictureFixture f(Rect(0, 0, 20, 10));
  f.picture->RenderForHit(ConversionsAtZoom());
  EXPECT_EQ(f.renderer->hit, (velmora_test::HitKey{1, 2, 0}));
  EXPECT_EQ(f.picture->GetVisualKind(), 108);
  EXPECT_EQ(f.picture->GetShadowKind(), 0);
  EXPECT_FALSE(f.picture->HasProperties());
  EXPECT_FALSE(f.picture->IsDegenerate(ConversionsAtZoom()));
  f.renderer->ready = false;
  EXPECT_FALSE(f.picture->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Picture] picture_renderer_ is nullptr or not ready"));
}
