#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "velmora/Matrix4.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeTextRenderer.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/Bubble.h"
#include "velmora/model/BubblePlacement.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/model/Text.h"

using velmora::Arrow;
using velmora::Bubble;
using velmora::Point;
using velmora::Rect;
using velmora::Text;
using velmora_test::FakeArrowRenderer;
using velmora_test::FakeTextRenderer;
using velmora_test::HeldKeys;
using velmora_test::ScopedLogger;
using velmora_test::ShapeWatcher;

namespace bubble_test {

velmora::ShapeProperties Properties(float width = 4) {
  return velmora::ShapeProperties{width, velmora::Color(0, 0, 1), false};
}

// A bubble built as the bubble tool builds it: made empty with id 5, an arrow dragged from
// tail to head, then a text placed beside the tail. Made-up glyphs, image scale 1.
struct BubbleFixture {
  BubbleFixture(const Point& tail, const Point& head, std::uint32_t modifiers = 0) {
    bubble = std::make_shared<Bubble>(5, Properties());
    arrow = std::make_shared<Arrow>(6, Properties(), arrow_renderer);
    velmora_test::DrawByDrag(*arrow, tail, head, modifiers);
  }
  std::shared_ptr<Text> MakeText() {
    Point anchor;
    int side = 0;
    const auto state = arrow->GetInternalState();
    const Point tail = state.arrow ? state.second_point : state.first_point;
    const Point head = state.arrow ? state.first_point : state.second_point;
    velmora::PlaceAnchor(tail, head, anchor, side, arrow->GetLineWidth());
    auto made =
        std::make_shared<Text>(7, Properties(), anchor, side, text_renderer, model.positioning);
    made->InsertCharacter('H');
    made->InsertCharacter('i');
    return made;
  }
  void Build() {
    ASSERT_TRUE(bubble->AddArrow(arrow));
    text = MakeText();
    ASSERT_TRUE(bubble->AddText(text));
  }
  int Side() const { return static_cast<int>(text_renderer->typeset->GetPlacement()); }
  void DragHead(const Point& to) {
    arrow->BeginMarkerMove();
    arrow->MoveEndMarker(to, HeldKeys());
    arrow->EndMarkerMove();
  }

  velmora_test::ModelFixture model;
  velmora_test::FakeFonts fonts;
  std::shared_ptr<FakeArrowRenderer> arrow_renderer = std::make_shared<FakeArrowRenderer>();
  std::shared_ptr<FakeTextRenderer> text_renderer = std::make_shared<FakeTextRenderer>(fonts.cache);
  std::shared_ptr<Bubble> bubble;
  std::shared_ptr<Arrow> arrow;
  std::shared_ptr<Text> text;
};

}  // namespace bubble_test

using bubble_test::BubbleFixture;

TEST(Bubble, TheTextGoesToTheSideOfTheTailAwayFromTheHead) {
  struct Case {
    Point head;
    int side;
    Point anchor;
  };
  const Case cases[] = {
      {{10, 30}, 1, {0, -5.2f}},
      {{-30, 5}, 3, {5.2f, 0}},
      {{5, -30}, 2, {0, 5.2f}},
      {{30, 5}, 4, {-5.2f, 0}},
      // Diagonals go to the earlier row; a zero-length arrow hangs its text below.
      {{7, 7}, 1, {0, -5.2f}},
      {{-7, 7}, 1, {0, -5.2f}},
      {{-7, -7}, 3, {5.2f, 0}},
      {{7, -7}, 2, {0, 5.2f}},
      {{0, 0}, 1, {0, -5.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.head.x) + "," + std::to_string(c.head.y));
    Point anchor;
    int side = 0;
    velmora::PlaceAnchor(Point{}, c.head, anchor, side, 4);
    EXPECT_EQ(side, c.side);
    EXPECT_EQ(anchor, c.anchor);
    // Unturned, the turned placement gives the same bits.
    Point turned_anchor;
    int turned_side = 0;
    velmora::PlaceTurnedAnchor(Point{}, c.head, velmora::Rotation{}, turned_anchor, turned_side, 4);
    EXPECT_EQ(turned_side, side);
    EXPECT_EQ(turned_anchor, anchor);
  }
}

TEST(Bubble, ItIsBuiltArrowFirstAndRefusesATextBeforeItsArrow) {
  ScopedLogger logger;
  BubbleFixture fixture(Point{100, 100}, Point{160, 140});
  auto text = fixture.MakeText();
  EXPECT_FALSE(fixture.bubble->AddText(text));
  EXPECT_TRUE(logger->HasCritical("[Bubble] Trying to add a text before the arrow"));
  EXPECT_EQ(text->GetId(), 7);
  EXPECT_EQ(text->GetSubId(), 0);
  EXPECT_FALSE(fixture.bubble->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Bubble] arrow_ is nullptr or not ready"));

  fixture.arrow_renderer->ready = false;
  EXPECT_FALSE(fixture.bubble->AddArrow(fixture.arrow));
  EXPECT_TRUE(logger->HasCritical("[Bubble] Trying to add an arrow that is nullptr or not ready"));
  fixture.arrow_renderer->ready = true;
  ASSERT_TRUE(fixture.bubble->AddArrow(fixture.arrow));
  EXPECT_FALSE(fixture.bubble->AddArrow(
      std::make_shared<Arrow>(9, bubble_test::Properties(), fixture.arrow_renderer)));
  EXPECT_FALSE(fixture.bubble->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Bubble] text_ is nullptr or not ready"));
  EXPECT_FALSE(fixture.bubble->AddText(nullptr));

  ASSERT_TRUE(fixture.bubble->AddText(text));
  EXPECT_TRUE(fixture.bubble->IsReady());
  EXPECT_FALSE(fixture.bubble->AddText(fixture.MakeText()));
  // Both parts carry the bubble's id; the sub-id tells them apart.
  EXPECT_EQ(fixture.arrow->GetId(), 5);
  EXPECT_EQ(fixture.arrow->GetSubId(), 1);
  EXPECT_EQ(text->GetId(), 5);
  EXPECT_EQ(text->GetSubId(), 2);
  EXPECT_EQ(fixture.bubble->GetVisualKind(), 106);
}

TEST(Bubble, HitsNameTheBubbleWithTheSubIdOfThePart) {
  BubbleFixture fixture(Point{100, 100}, Point{160, 140});
  fixture.Build();
  fixture.bubble->RenderForHit(velmora_test::ConversionsAtZoom());
  EXPECT_EQ(fixture.arrow_renderer->hit, (velmora_test::HitKey{1, 5, 1}));
  EXPECT_EQ(fixture.text_renderer->hit, (velmora_test::HitKey{1, 5, 2}));
}

TEST(Bubble, PropertiesReachBothParts) {
  BubbleFixture fixture(Point{100, 100}, Point{160, 140});
  fixture.Build();
  auto watcher = ShapeWatcher::On(*fixture.bubble);
  fixture.bubble->SetColor(velmora::Color(0, 1, 0));
  fixture.bubble->SetShadow(true);
  fixture.bubble->SetLineWidth(6);
  for (velmora::IHasProperties* shape :
       {static_cast<velmora::IHasProperties*>(fixture.bubble.get()),
        static_cast<velmora::IHasProperties*>(fixture.arrow.get()),
        static_cast<velmora::IHasProperties*>(fixture.text.get())}) {
    EXPECT_EQ(shape->GetColor(), velmora::Color(0, 1, 0));
    EXPECT_TRUE(shape->GetShadow());
    EXPECT_EQ(shape->GetLineWidth(), 6.0f);
  }
  // A wider arrow puts the text further from the tail.
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{100 - 1.3f * 6, 100}));
  EXPECT_NE(watcher->events.find('P'), std::string::npos);
}

TEST(Bubble, AReversedArrowAnchorsTheTextAtItsEndPoint) {
  BubbleFixture fixture(Point{100, 100}, Point{100, 160}, velmora::modifier::kCommand);
  fixture.Build();
  // The head is at the start (100, 100), so the tail is the end and the head lies below it.
  EXPECT_EQ(fixture.Side(), 2);
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{100, 160 + 5.2f}));
}

TEST(Bubble, MoveByMovesTheArrowAndTheTextFollows) {
  BubbleFixture fixture(Point{100, 100}, Point{160, 140});
  fixture.Build();
  const Point anchor = fixture.text->GetAnchor();
  fixture.bubble->MoveBy(Point{8, -16});
  EXPECT_EQ(fixture.arrow->GetStartMarkerPosition(), (Point{108, 84}));
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{anchor.x + 8, anchor.y - 16}));
}

TEST(Bubble, ADragMovesBothPartsAlikeAndACancelPutsThemBack) {
  BubbleFixture fixture(Point{100, 100}, Point{160, 140});
  fixture.Build();
  const Point anchor = fixture.text->GetAnchor();
  auto watcher = ShapeWatcher::On(*fixture.bubble);
  fixture.bubble->BeginMove(Point{0, 0});
  fixture.bubble->Move(Point{4, 8});
  EXPECT_EQ(fixture.arrow->GetStartMarkerPosition(), (Point{104, 108}));
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{anchor.x + 4, anchor.y + 8}));
  fixture.bubble->Move(Point{10, 20});
  fixture.bubble->EndMove();
  EXPECT_EQ(fixture.arrow->GetStartMarkerPosition(), (Point{110, 120}));
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{anchor.x + 10, anchor.y + 20}));
  EXPECT_EQ(watcher->events.back(), 'P');

  fixture.bubble->BeginMove(Point{0, 0});
  fixture.bubble->Move(Point{50, 50});
  fixture.bubble->CancelMove();
  EXPECT_EQ(fixture.arrow->GetStartMarkerPosition(), (Point{110, 120}));
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{anchor.x + 10, anchor.y + 20}));
}

// Dragging the head across a diagonal moves the text to another side as a render-only change;
// the arrow's settled change reaches the scene through the bubble and places nothing again.
TEST(Bubble, ATextFollowsAHeadDragAsRenderOnlyChanges) {
  BubbleFixture fixture(Point{100, 100}, Point{110, 130});
  fixture.Build();
  ASSERT_EQ(fixture.Side(), 1);
  auto text_watcher = ShapeWatcher::On(*fixture.text);
  auto bubble_watcher = ShapeWatcher::On(*fixture.bubble);
  fixture.arrow->BeginMarkerMove();
  fixture.arrow->MoveEndMarker(Point{130, 110}, HeldKeys());
  EXPECT_EQ(fixture.Side(), 4);
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{100 - 5.2f, 100}));
  fixture.arrow->MoveEndMarker(Point{131, 110}, HeldKeys());
  fixture.arrow->EndMarkerMove();
  EXPECT_EQ(text_watcher->events, "rm");
  EXPECT_EQ(bubble_watcher->events.back(), 'P');
  EXPECT_EQ(bubble_watcher->events.find('P'), bubble_watcher->events.size() - 1);

  // A cancelled drag puts the text back with the arrow, as a settled change.
  text_watcher->events.clear();
  fixture.arrow->BeginMarkerMove();
  fixture.arrow->MoveEndMarker(Point{90, 60}, HeldKeys());
  EXPECT_EQ(fixture.Side(), 2);
  fixture.arrow->CancelMarkerMove();
  EXPECT_EQ(fixture.Side(), 4);
  EXPECT_EQ(text_watcher->events, "rmPm");
}

// The text of a turned bubble still lies away from the head after the arrow changes: its side
// is chosen in the text's own turned frame.
TEST(Bubble, TheTextOfATurnedBubbleStaysAwayFromTheHead) {
  struct Direction {
    const char* name;
    Point head;
  };
  const Direction directions[] = {
      {"up", {100, 160}}, {"left", {40, 100}}, {"down", {100, 40}}, {"right", {160, 100}}};
  for (int turns = 0; turns < 4; ++turns) {
    for (const Direction& direction : directions) {
      SCOPED_TRACE(std::to_string(turns * 90) + " degrees, head " + direction.name);
      BubbleFixture fixture(Point{100, 100}, Point{130, 70});
      fixture.Build();
      for (int i = 0; i < turns; ++i) {
        fixture.bubble->RotateCounterclockwise(
            velmora::Matrix4::MakeQuarterTurnCounterclockwise(100, 100));
      }
      fixture.DragHead(direction.head);
      const Point tail = fixture.arrow->GetStartMarkerPosition();
      ASSERT_EQ(tail, (Point{100, 100}));
      const Rect box = fixture.text->GetFrameRect();
      const Point head = direction.head;
      if (head.y > tail.y) {
        EXPECT_LT(box.max.y, tail.y);
      }
      if (head.x < tail.x) {
        EXPECT_GT(box.min.x, tail.x);
      }
      if (head.y < tail.y) {
        EXPECT_GT(box.min.y, tail.y);
      }
      if (head.x > tail.x) {
        EXPECT_LT(box.max.x, tail.x);
      }
    }
  }
}

// After a turn the text stands exactly where the turned arrow puts it, so that a later change
// of the arrow that leaves its ends (a colour, an undo) does not shift the text by a rounding.
TEST(Bubble, ATurnKeepsTheTextWhereTheTurnedArrowPutsIt) {
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const Point tail{100.3f + 7.1f * static_cast<float>(i), 103.7f - 3.3f * static_cast<float>(i)};
    BubbleFixture fixture(tail, Point{tail.x + 30.2f, tail.y - 29.9f});
    fixture.Build();
    auto watcher = ShapeWatcher::On(*fixture.bubble);
    const float centre = 37.25f + static_cast<float>(i);
    fixture.bubble->RotateClockwise(velmora::Matrix4::MakeQuarterTurnClockwise(centre, 11.5f));
    EXPECT_EQ(fixture.text->GetRotation().GetDegrees(), 270);
    const Point anchor = fixture.text->GetAnchor();
    fixture.bubble->SetColor(velmora::Color(1, 1, 0));
    EXPECT_EQ(fixture.text->GetAnchor(), anchor);
    // The turn itself is reported by the scene, not by the bubble.
    EXPECT_EQ(watcher->events.find('r'), std::string::npos);
  }
}

TEST(Bubble, ItsChildrenAreTheArrowThenTheTextAndItsBoundsTheirUnion) {
  BubbleFixture fixture(Point{100, 100}, Point{160, 140});
  const auto conversions = fixture.model.positioning->CreateConversions();
  EXPECT_FALSE(fixture.bubble->CreateChildIterator()->HasCurrent());
  EXPECT_EQ(fixture.bubble->GetBounds(*conversions), Rect{});
  ASSERT_TRUE(fixture.bubble->AddArrow(fixture.arrow));
  EXPECT_EQ(fixture.bubble->GetBounds(*conversions), fixture.arrow->GetBounds(*conversions));
  fixture.text = fixture.MakeText();
  ASSERT_TRUE(fixture.bubble->AddText(fixture.text));

  auto children = fixture.bubble->CreateChildIterator();
  ASSERT_TRUE(children->HasCurrent());
  EXPECT_EQ(children->GetCurrent(), fixture.arrow.get());
  children->Next();
  ASSERT_TRUE(children->HasCurrent());
  EXPECT_EQ(children->GetCurrent(), fixture.text.get());
  children->Next();
  EXPECT_FALSE(children->HasCurrent());
  EXPECT_TRUE(fixture.bubble->IsComposite());

  const Rect a = fixture.arrow->GetBounds(*conversions);
  const Rect t = fixture.text->GetBounds(*conversions);
  EXPECT_EQ(fixture.bubble->GetBounds(*conversions),
            (Rect{std::min(a.min.x, t.min.x), std::min(a.min.y, t.min.y),
                  std::max(a.max.x, t.max.x), std::max(a.max.y, t.max.y)}));
}

TEST(Bubble, EditingReachesTheTextAndEveryPartChangeIsTheBubbles) {
  BubbleFixture fixture(Point{100, 100}, Point{160, 140});
  EXPECT_FALSE(fixture.bubble->IsEditable());
  EXPECT_EQ(fixture.bubble->InsertCharacter('x'), velmora::result::kIgnored);
  EXPECT_TRUE(fixture.bubble->GetText().text.empty());
  fixture.Build();
  auto watcher = ShapeWatcher::On(*fixture.bubble);
  EXPECT_TRUE(fixture.bubble->IsEditable());
  EXPECT_EQ(fixture.bubble->InsertCharacter('!'), velmora::result::kDone);
  EXPECT_EQ(fixture.bubble->GetText().text, velmora_test::Utf32("Hi!"));
  EXPECT_EQ(watcher->events, "r");
  fixture.bubble->SetText(velmora_test::Utf32("Yo"));
  EXPECT_EQ(fixture.text->GetText().text, velmora_test::Utf32("Yo"));
  EXPECT_EQ(watcher->events, "rP");

  auto factory = std::make_shared<velmora_test::FakeVisualsFactory>();
  const auto markers = fixture.bubble->CreateMarkers(factory);
  ASSERT_EQ(markers.size(), 3u);
  // The arrow's markers report the bubble as their element.
  EXPECT_EQ(factory->last_marker_target.lock(), fixture.bubble);
  factory->fail = true;
  EXPECT_TRUE(fixture.bubble->CreateMarkers(factory).empty());
}
