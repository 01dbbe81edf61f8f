#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/IImage.h"
#include "velmora/KeyCode.h"
#include "velmora/Matrix4.h"
#include "velmora/doubles/FakeVisualRenderersFactory.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingEventsHandler.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/Bubble.h"
#include "velmora/model/BubblePlacement.h"
#include "velmora/model/Cursor.h"
#include "velmora/model/SelectionFrame.h"
#include "velmora/model/Text.h"
#include "velmora/model/VisualsFactory.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"

using velmora::Point;
using velmora::Rect;
using velmora::VisualsFactory;
using velmora_test::FakeVisualRenderersFactory;
using velmora_test::ManualTimer;
using velmora_test::ScopedLogger;
namespace result = velmora::result;

namespace visuals_factory_test {

class FakeImage : public velmora::IImage {
 public:
  explicit FakeImage(velmora::Size size) : size_(size) {}
  std::uint32_t GetFormat() const override { return 0; }
  velmora::Size GetSize() const override { return size_; }
  std::uint32_t GetStride() const override { return size_.GetWidth() * 4; }
  const std::uint8_t* GetData() const override { return nullptr; }

 private:
  velmora::Size size_;
};

velmora::ShapeProperties Properties(float width = 2) {
  return velmora::ShapeProperties{width, velmora::Color(1, 0, 0), false};
}

// One editor's factory over fake renderers and a host of manual timers; texts are laid out
// with made-up glyphs.
struct FactoryFixture {
  FactoryFixture()
      : renderers(std::make_shared<FakeVisualRenderersFactory>(fonts.cache)),
        host(std::make_shared<velmora_test::RecordingEventsHandler>()),
        factory(std::make_shared<VisualsFactory>(renderers,
                                                 std::make_shared<velmora::EventsCollector>(host),
                                                 velmora::TimerIntervals{})) {}

  std::shared_ptr<ManualTimer> Timer(std::size_t index) { return host->timers.at(index).lock(); }

  velmora_test::ModelFixture model;
  velmora_test::FakeFonts fonts;
  std::shared_ptr<FakeVisualRenderersFactory> renderers;
  std::shared_ptr<velmora_test::RecordingEventsHandler> host;
  std::shared_ptr<VisualsFactory> factory;
};

}  // namespace visuals_factory_test

using visuals_factory_test::FactoryFixture;
using visuals_factory_test::FakeImage;
using visuals_factory_test::Properties;

TEST(VisualsFactory, ShapesAreNumberedFromOneCounterWhateverTheirKind) {
  FactoryFixture fixture;
  auto& factory = *fixture.factory;
  EXPECT_EQ(factory.CreateLine(Properties())->GetId(), 1);
  EXPECT_EQ(factory.CreateText(Properties(), Point{}, 0, fixture.model.positioning)->GetId(), 2);
  FakeImage image(velmora::Size(64, 48));
  // The background image takes no id.
  auto back_image = factory.CreateBackImage(&image);
  ASSERT_TRUE(back_image);
  EXPECT_EQ(back_image->GetRect(), (Rect{0, 0, 64, 48}));
  EXPECT_EQ(factory.CreatePicture(&image, Rect{0, 0, 10, 10})->GetId(), 3);

  // A bubble, its arrow and its text take three ids; the bubble gives its own to both parts.
  auto bubble = std::dynamic_pointer_cast<velmora::Bubble>(factory.CreateBubble(Properties()));
  auto arrow = std::dynamic_pointer_cast<velmora::Arrow>(factory.CreateArrow(Properties()));
  ASSERT_TRUE(bubble && arrow);
  velmora_test::DrawByDrag(*arrow, Point{10, 10}, Point{40, 60});
  ASSERT_TRUE(bubble->AddArrow(arrow));
  Point anchor;
  int side = 0;
  velmora::PlaceAnchor(Point{10, 10}, Point{40, 60}, anchor, side, 2);
  auto text = std::dynamic_pointer_cast<velmora::Text>(
      factory.CreateText(Properties(), anchor, side, fixture.model.positioning));
  EXPECT_EQ(bubble->GetId(), 4);
  EXPECT_EQ(text->GetId(), 6);
  ASSERT_TRUE(bubble->AddText(text));
  EXPECT_TRUE(bubble->IsReady());
  EXPECT_EQ(arrow->GetId(), 4);
  EXPECT_EQ(text->GetId(), 4);
  EXPECT_EQ(factory.PeekShapeId(), 7);
}

TEST(VisualsFactory, EachShapeDrawsWithTheRendererOfItsKind) {
  FactoryFixture fixture;
  auto& factory = *fixture.factory;
  auto& renderers = *fixture.renderers;
  const auto conversions = fixture.model.positioning->CreateConversions();
  FakeImage image(velmora::Size(64, 48));
  const std::vector<std::pair<std::shared_ptr<velmora::IShape>, std::function<int()>>> shapes = {
      {factory.CreateLine(Properties()), [&] { return renderers.line->renders; }},
      {factory.CreateOval(Properties()), [&] { return renderers.oval->renders; }},
      {factory.CreateRectangle(Properties()), [&] { return renderers.rectangle->renders; }},
      {factory.CreateBrush(Properties()), [&] { return renderers.brush->renders; }},
      {factory.CreateArrow(Properties()), [&] { return renderers.arrow->renders; }},
      {factory.CreateBlur(Rect{0, 0, 400, 300}), [&] { return renderers.blur->renders; }},
      {factory.CreatePicture(&image, Rect{0, 0, 10, 10}),
       [&] { return renderers.pictures.back()->renders; }},
      {factory.CreateText(Properties(), Point{}, 0, fixture.model.positioning),
       [&] { return renderers.texts.back()->renders; }},
  };
  for (const auto& [shape, renders] : shapes) {
    SCOPED_TRACE(shape->GetVisualKind());
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->IsReady());
    const int before = renders();
    shape->Render(*conversions);
    EXPECT_EQ(renders(), before + 1);
  }
  // Every text has a renderer (and a typeset) of its own.
  factory.CreateText(Properties(), Point{}, 0, fixture.model.positioning);
  EXPECT_EQ(renderers.texts.size(), 2u);
  EXPECT_NE(renderers.texts[0]->typeset, renderers.texts[1]->typeset);
}

// Without readable fonts the text tool must be refused, never crash: the factory reports the
// renderers factory not ready, and a text made anyway is not ready and stays empty.
TEST(VisualsFactory, WithoutAReadableFontTheFactoryAndItsTextsAreNotReady) {
  ScopedLogger logger;
  velmora::FontCollection collection;
  EXPECT_FALSE(collection.AddFontFromFile("/nonexistent/Fonts/None.ttf"));
  auto cache = std::make_shared<velmora::FontCache>(collection.GetFontChain());
  velmora_test::ModelFixture model;
  auto renderers = std::make_shared<FakeVisualRenderersFactory>(cache);
  VisualsFactory factory(renderers, nullptr, velmora::TimerIntervals{});
  EXPECT_FALSE(factory.IsReady());
  EXPECT_TRUE(
      logger->HasCritical("[VisualsFactory] visual_renderers_factory_ is nullptr or not ready"));

  auto text = factory.CreateText(Properties(4), Point{50, 50}, 0, model.positioning);
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Text] typeset_ is nullptr or not ready"));
  // Whatever reaches it, it keeps the characters in places without a glyph.
  EXPECT_EQ(text->InsertCharacter('A'), result::kDone);
  EXPECT_EQ(text->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEnter)), result::kDone);
  text->InsertCharacter(0x6587);
  const auto conversions = model.positioning->CreateConversions();
  text->GetBounds(*conversions);
  text->Render(*conversions);
  Point top, bottom;
  text->GetCaret(top, bottom);
  text->PlaceCaret(Point{50, 50});
  text->SetLineWidth(8);
  EXPECT_EQ(text->GetText().text.size(), 3u);
}

TEST(VisualsFactory, WithoutARenderersFactoryShapesAreMadeButNotReady) {
  ScopedLogger logger;
  velmora_test::ModelFixture model;
  VisualsFactory factory(nullptr, nullptr, velmora::TimerIntervals{});
  EXPECT_FALSE(factory.IsReady());
  FakeImage image(velmora::Size(8, 8));
  const std::vector<std::shared_ptr<velmora::IShape>> shapes = {
      factory.CreateLine(Properties()),
      factory.CreateOval(Properties()),
      factory.CreateRectangle(Properties()),
      factory.CreateBrush(Properties()),
      factory.CreateArrow(Properties()),
      factory.CreateBlur(Rect{0, 0, 8, 8}),
      factory.CreatePicture(&image, Rect{0, 0, 8, 8}),
      factory.CreateText(Properties(), Point{}, 0, model.positioning)};
  for (const auto& shape : shapes) {
    ASSERT_TRUE(shape);
    EXPECT_FALSE(shape->IsReady()) << shape->GetVisualKind();
  }
  EXPECT_FALSE(factory.CreateSelectionFrame(3, nullptr, nullptr));
  EXPECT_TRUE(logger->HasCritical("[VisualsFactory] Selection frame renderer is nullptr"));
  EXPECT_FALSE(factory.CreateCursor(Point{}, Point{}, nullptr));
  EXPECT_TRUE(logger->HasCritical("[VisualsFactory] Cursor renderer is nullptr or not ready"));
  EXPECT_FALSE(factory.CreateMarker(200, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(logger->HasCritical("[VisualsFactory] Marker renderer is nullptr"));
  EXPECT_FALSE(factory.CreateImageFrame(nullptr, nullptr));
  EXPECT_TRUE(logger->HasCritical("[VisualsFactory] Image frame renderer is nullptr"));
  EXPECT_FALSE(factory.CreateCropHighlighter(Rect{}, model.positioning));
  EXPECT_TRUE(
      logger->HasCritical("[VisualsFactory] Crop highlighter rendrerer is nullptr or not ready"));
  EXPECT_FALSE(factory.CreateResizePicture(Rect{}, model.positioning));
  EXPECT_TRUE(logger->HasCritical("[VisualsFactory] Resize picture is nullptr or not ready"));
  EXPECT_FALSE(factory.CreateBackImage(nullptr));
}

TEST(VisualsFactory, SelectionFramesShareOneTimerAndStepInCreationOrder) {
  FactoryFixture fixture;
  auto& factory = *fixture.factory;
  auto text = std::dynamic_pointer_cast<velmora::Text>(
      factory.CreateText(Properties(), Point{100, 100}, 0, fixture.model.positioning));
  text->InsertCharacter('a');
  auto first_markers = text->CreateMarkers(fixture.factory);
  auto second_markers = text->CreateMarkers(fixture.factory);
  ASSERT_EQ(first_markers.size(), 1u);
  ASSERT_EQ(second_markers.size(), 1u);
  auto first = std::dynamic_pointer_cast<velmora::SelectionFrame>(first_markers[0]);
  auto second = std::dynamic_pointer_cast<velmora::SelectionFrame>(second_markers[0]);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->IsReady());
  EXPECT_EQ(first->GetMargin(), 3);
  EXPECT_EQ(first->GetRect(), text->GetFrameRect());
  // One timer, started once, at the selection-frame interval.
  ASSERT_EQ(fixture.host->timers.size(), 1u);
  auto timer = fixture.Timer(0);
  EXPECT_EQ(timer->interval_ms, 150u);
  EXPECT_EQ(timer->starts, 1);

  timer->Tick();
  timer->Tick();
  EXPECT_EQ(first->GetStep(), 2u);
  EXPECT_EQ(second->GetStep(), 2u);
  EXPECT_EQ(fixture.host->rerenders, 2);

  // The frame follows its text.
  text->MoveBy(Point{5, -5});
  EXPECT_EQ(first->GetRect(), text->GetFrameRect());

  // A dead frame is no longer stepped; once all are gone the timer goes with them, and the next
  // frame makes a new one.
  first_markers.clear();
  first.reset();
  timer->Tick();
  EXPECT_EQ(second->GetStep(), 3u);
  timer.reset();
  second_markers.clear();
  second.reset();
  EXPECT_TRUE(fixture.host->timers[0].expired());
  auto third = text->CreateMarkers(fixture.factory);
  ASSERT_EQ(fixture.host->timers.size(), 2u);
  EXPECT_EQ(fixture.Timer(1)->starts, 1);
}

TEST(VisualsFactory, ARejectedFrameMakesNoTimer) {
  ScopedLogger logger;
  FactoryFixture fixture;
  fixture.renderers->selection_frame->ready = false;
  auto text = fixture.factory->CreateText(Properties(), Point{}, 0, fixture.model.positioning);
  EXPECT_TRUE(text->CreateMarkers(fixture.factory).empty());
  EXPECT_TRUE(logger->HasCritical("[VisualsFactory] Selection frame renderer is nullptr"));
  EXPECT_TRUE(fixture.host->timers.empty());
}

// Frames hold the timer and may outlive the factory: the factory stops it when it goes, so no
// tick reaches a factory that is gone.
TEST(VisualsFactory, ReleasingTheFactoryStopsTheFrameTimer) {
  FactoryFixture fixture;
  auto text = fixture.factory->CreateText(Properties(), Point{}, 0, fixture.model.positioning);
  auto markers = text->CreateMarkers(fixture.factory);
  ASSERT_EQ(markers.size(), 1u);
  auto timer = fixture.Timer(0);
  ASSERT_TRUE(timer->running);
  fixture.factory.reset();
  EXPECT_FALSE(timer->running);
  timer->Tick();
  EXPECT_EQ(fixture.host->rerenders, 0);
}

TEST(VisualsFactory, TheCaretBlinksMovesAndStopsItsTimerWhenItGoes) {
  FactoryFixture fixture;
  auto timer = std::make_shared<ManualTimer>(600, nullptr, nullptr);
  auto element = fixture.factory->CreateCursor(Point{10, 30}, Point{10, 10}, timer);
  auto caret = std::dynamic_pointer_cast<velmora::Cursor>(element);
  ASSERT_TRUE(caret);
  EXPECT_TRUE(caret->IsReady());
  EXPECT_EQ(caret->GetHitKind(), 0);
  EXPECT_FALSE(caret->IsBound());
  const auto conversions = fixture.model.positioning->CreateConversions();
  caret->Render(*conversions);
  caret->ToggleVisibility();
  caret->Render(*conversions);
  EXPECT_EQ(fixture.renderers->cursor->rendered.size(), 1u);
  caret->SetSegment(Point{20, 30}, Point{20, 10});
  EXPECT_TRUE(caret->IsVisible());
  EXPECT_EQ(timer->restarts, 1);
  caret->RotateCounterclockwise(velmora::Matrix4::MakeQuarterTurnCounterclockwise(0, 0));
  EXPECT_EQ(caret->GetTop(), (Point{-30, 20}));
  caret->Render(*conversions);
  EXPECT_EQ(fixture.renderers->cursor->rendered.back().second, (Point{-10, 20}));
  element.reset();
  caret.reset();
  EXPECT_EQ(timer->stops, 1);

  fixture.renderers->cursor->ready = false;
  EXPECT_FALSE(fixture.factory->CreateCursor(Point{}, Point{}, nullptr));
}

// Ids are unique among live shapes: once the counter has wrapped, an id still in use is skipped.
TEST(VisualsFactory, AfterTheShapeIdsWrapAnIdInUseIsSkipped) {
  FactoryFixture fixture;
  auto kept = fixture.factory->CreateLine(Properties());
  ASSERT_EQ(kept->GetId(), 1);
  for (int i = 2; i <= 65535; ++i) fixture.factory->CreateLine(Properties());
  EXPECT_EQ(fixture.factory->CreateLine(Properties())->GetId(), 0);
  EXPECT_EQ(fixture.factory->CreateLine(Properties())->GetId(), 2);
}
