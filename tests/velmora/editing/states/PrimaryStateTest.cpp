#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "velmora/KeyCode.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/StatesFixture.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/SelectedState.h"
#include "velmora/editing/states/TextEditState.h"
#include "velmora/model/Blur.h"
#include "velmora/model/Picture.h"
#include "velmora/model/Rectangle.h"
#include "velmora/model/Text.h"

using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora_test::ScopedLogger;
using velmora_test::StatesFixture;
namespace result = velmora::result;

namespace primary_state_test {

velmora_test::MemoryImage Image(std::uint32_t width, std::uint32_t height) {
  return velmora_test::MemoryImage(width, height,
                                   [](std::uint32_t, std::uint32_t) { return 0xff336699u; });
}

}  // namespace primary_state_test


using primary_state_test::Image;

TEST(PrimaryState, AClickOnEmptyCanvasDrawsNothingButADragDrawsOneUndoableRectangle) {
  StatesFixture f(Tool::kRectangle);
  const ScreenPoint from = f.View(Point(100, 100));
  EXPECT_EQ(f.editor->Click(from), result::kIgnored);
  EXPECT_TRUE(f.Document().empty());

  f.DragFromTo(from, f.View(Point(160, 140)));
  ASSERT_EQ(f.Document().size(), 1u);
  auto* rectangle = dynamic_cast<velmora::Rectangle*>(f.Document()[0]);
  ASSERT_NE(rectangle, nullptr);
  EXPECT_EQ(StatesFixture::Box(rectangle), Rect(100, 100, 160, 140));
  EXPECT_EQ(f.editor_fixture->telemetry->drawn,
            (std::vector<velmora::VisualKind>{velmora::VisualKind::kRectangle}));
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_TRUE(f.editor_fixture->renderer->hit_rendering);

  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
}

TEST(PrimaryState, TypingStartsATextNearTheCentreAndTheToolComesBackAfterwards) {
  StatesFixture f(Tool::kRectangle);
  EXPECT_EQ(f.editor->TextTyped('a'), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::TextEditState>());
  EXPECT_EQ(f.switcher->GetTool(), Tool::kText);
  EXPECT_NE(std::find(f.editor_fixture->host->calls.begin(), f.editor_fixture->host->calls.end(),
                      "HighlightCurrentTool"),
            f.editor_fixture->host->calls.end());
  auto text = std::dynamic_pointer_cast<velmora::Text>(f.context->editing_shape);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText().text, velmora_test::Utf32("a"));
  // The anchor lies within -9 ... +10 window pixels of the window's centre on each axis.
  const ScreenPoint anchor = f.View(text->GetAnchor());
  EXPECT_GE(anchor.x, 500 - 9);
  EXPECT_LE(anchor.x, 500 + 10);
  EXPECT_GE(anchor.y, 500 - 9);
  EXPECT_LE(anchor.y, 500 + 10);
  f.Type("b");
  // A click far from the text commits it.
  EXPECT_EQ(f.editor->Click(ScreenPoint{5, 5}), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.Document()[0], text.get());
  EXPECT_EQ(text->GetText().text, velmora_test::Utf32("ab"));
  EXPECT_EQ(f.switcher->GetTool(), Tool::kRectangle);
  EXPECT_EQ(f.editor_fixture->telemetry->drawn,
            (std::vector<velmora::VisualKind>{velmora::VisualKind::kText}));
  // One step: the whole new text.
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
}

TEST(PrimaryState, AToolChosenWhileTypingIsKeptWhenTheTextEnds) {
  StatesFixture f(Tool::kRectangle);
  f.editor->TextTyped('a');
  ASSERT_EQ(f.switcher->GetTool(), Tool::kText);
  // The host's tool change ends the editing; the text is kept and the chosen tool stays.
  EXPECT_EQ(f.editor->SetTool(Tool::kOval), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.switcher->GetTool(), Tool::kOval);
  EXPECT_EQ(f.editor->GetTool(), Tool::kOval);
  // Esc on a typed text brings the tool of before back.
  f.editor->TextTyped('b');
  f.editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
  EXPECT_EQ(f.switcher->GetTool(), Tool::kOval);
}

TEST(PrimaryState, OnABlurADragWithADrawingToolDrawsAndAClickWithTheTextToolStartsAText) {
  StatesFixture f(Tool::kBlur);
  const ScreenPoint on_blur = f.View(Point(120, 120));
  f.DragFromTo(f.View(Point(100, 100)), f.View(Point(150, 150)));
  ASSERT_EQ(f.Document().size(), 1u);
  const auto* blur = f.Document()[0];
  ASSERT_NE(dynamic_cast<const velmora::Blur*>(blur), nullptr);
  f.Hit(on_blur, *blur);

  f.editor->SetTool(Tool::kRectangle);
  f.DragFromTo(on_blur, f.View(Point(170, 170)));
  ASSERT_EQ(f.Document().size(), 2u);
  EXPECT_NE(dynamic_cast<velmora::Rectangle*>(f.Document()[1]), nullptr);

  f.editor->SetTool(Tool::kText);
  EXPECT_EQ(f.editor->BeginDrag(on_blur), result::kIgnored);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(f.editor->Click(on_blur), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::TextEditState>());
  EXPECT_TRUE(f.context->selected_elements.empty());
}

TEST(PrimaryState, AClickOnAShapeSelectsItAndADragMovesItAtOnce) {
  StatesFixture f(Tool::kRectangle);
  f.DragFromTo(f.View(Point(100, 100)), f.View(Point(160, 140)));
  auto* rectangle = dynamic_cast<velmora::Rectangle*>(f.Document()[0]);
  const ScreenPoint on_edge = f.View(Point(100, 120));
  f.Hit(on_edge, *rectangle);
  EXPECT_EQ(f.editor->Click(on_edge), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_EQ(f.context->selected_elements.size(), 1u);
  // Four corner markers.
  EXPECT_EQ(f.FrontStage().size(), 5u);
  f.editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());

  f.DragFromTo(on_edge, f.View(Point(110, 130)));
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_EQ(StatesFixture::Box(rectangle), Rect(110, 110, 170, 150));
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(StatesFixture::Box(rectangle), Rect(100, 100, 160, 140));
}

TEST(PrimaryState, AnInsertedImageKeepsItsPixelSizeCentredInTheViewAsOneStep) {
  for (const float zoom : {1.0f, 2.0f}) {
    StatesFixture f;
    f.editor->SetZoom(zoom, ScreenPoint{500, 500});
    auto image = Image(200, 100);
    EXPECT_EQ(f.editor->InsertImage(&image), result::kDone);
    ASSERT_EQ(f.Document().size(), 1u);
    auto* picture = dynamic_cast<velmora::Picture*>(f.Document()[0]);
    ASSERT_NE(picture, nullptr);
    const Point centre = f.Stage(ScreenPoint{500, 500});
    EXPECT_EQ(picture->GetFrameRect(),
              Rect(centre.x - 100, centre.y - 50, centre.x + 100, centre.y + 50))
        << zoom;
    EXPECT_EQ(f.editor->Undo(), result::kDone);
    EXPECT_TRUE(f.Document().empty());
  }
}

TEST(PrimaryState, AScreenshotGoesBesideTheFrameAsThePlacementSays) {
  // A 100 x 60 frame from (10, 20); the picture is 40 x 80.
  const Rect frame(10, 20, 110, 80);
  const struct {
    std::uint32_t placement;
    Point corner;
  } cases[] = {
      {0, {110, 10}},  {1, {110, 0}},   {2, {110, 20}}, {5, {-30, 10}},  {6, {-30, 0}},
      {7, {-30, 20}},  {10, {40, 80}},  {11, {70, 80}}, {12, {10, 80}},  {15, {40, -60}},
      {16, {70, -60}}, {17, {10, -60}},
  };
  for (const auto& c : cases) {
    bool supported = false;
    EXPECT_EQ(velmora::PrimaryState::ScreenshotCorner(frame, 40, 80, static_cast<velmora::ScreenshotPlacement>(c.placement), supported),
              c.corner)
        << c.placement;
    EXPECT_TRUE(supported) << c.placement;
  }
  for (const std::uint32_t placement : {3u, 4u, 8u, 9u, 13u, 14u, 18u, 1000u}) {
    bool supported = true;
    EXPECT_EQ(velmora::PrimaryState::ScreenshotCorner(frame, 40, 80, static_cast<velmora::ScreenshotPlacement>(placement), supported),
              Point(0, 0));
    EXPECT_FALSE(supported) << placement;
  }
  // Through the editor: an unknown placement is logged and the picture still comes, at the origin.
  ScopedLogger logger;
  StatesFixture f;
  auto image = Image(40, 80);
  EXPECT_EQ(f.editor->InsertScreenshot(&image, static_cast<velmora::ScreenshotPlacement>(3)), result::kDone);
  EXPECT_TRUE(logger->HasCritical("[PrimaryState] Anchor is not supported"));
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(dynamic_cast<velmora::Picture*>(f.Document()[0])->GetFrameRect(), Rect(0, 0, 40, 80));
}

TEST(PrimaryState, EachQuarterTurnIsOneUndoStep) {
  StatesFixture f;
  f.DragFromTo(f.View(Point(100, 100)), f.View(Point(160, 140)));
  auto* rectangle = dynamic_cast<velmora::Rectangle*>(f.Document()[0]);
  EXPECT_EQ(f.editor->RotateClockwise(), result::kDone);
  EXPECT_EQ(f.editor->RotateClockwise(), result::kDone);
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  // One quarter turn is left: the 60 x 40 rectangle stands 40 x 60.
  EXPECT_FLOAT_EQ(StatesFixture::Box(rectangle).Width(), 40.0f);
  EXPECT_FLOAT_EQ(StatesFixture::Box(rectangle).Height(), 60.0f);
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(StatesFixture::Box(rectangle), Rect(100, 100, 160, 140));
  // The drawing itself is the first step.
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
}
