#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/doubles/StatesFixture.h"
#include "velmora/editing/states/CropState.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/ResizeState.h"
#include "velmora/model/CropHighlighter.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/model/ResizePicture.h"

using velmora::KeyCode;
using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Size;
using velmora::Tool;
using velmora_test::StatesFixture;
namespace result = velmora::result;

namespace redim_states_test {

std::uint32_t RedimKey(KeyCode key) { return static_cast<std::uint32_t>(key); }

struct Redim : StatesFixture {
  Redim() : StatesFixture(Tool::kRectangle) {}
  // The element of the front stage of a type (the crop rectangle or the resize preview).
  template <class Element>
  Element* Find() const {
    for (auto* element : FrontStage()) {
      if (auto* found = dynamic_cast<Element*>(element)) return found;
    }
    return nullptr;
  }
  // The marker of a kind on the front stage.
  velmora::ISceneElement* MarkerOf(int kind) const {
    for (auto* element : FrontStage()) {
      if (element->GetHitKind() == velmora::hit_kind::kMarker && element->GetVisualKind() == kind) {
        return element;
      }
    }
    return nullptr;
  }
  bool CanUndo() const { return editor_fixture->commands->GetUndoRedoState().can_undo; }
};

}  // namespace redim_states_test

using redim_states_test::Redim;
using redim_states_test::RedimKey;

TEST(CropHighlighter, EdgeDragsRoundThePointAndKeepOnePixel) {
  struct Case {
    float x;
    float min_x;
    float width;
  };
  // Past the west edge the rectangle turns over rather than stopping.
  for (const Case& c : std::vector<Case>{
           {2.6f, 0.0f, 3.0f}, {2.4f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, {-5.0f, -5.0f, 5.0f}}) {
    Redim f;
    ASSERT_EQ(f.editor->StartCrop(), result::kDone);
    auto* crop = f.Find<velmora::CropHighlighter>();
    ASSERT_NE(crop, nullptr);
    crop->BeginMarkerMove();
    crop->MoveEMarker(Point(c.x, 0.0f), *f.context->keyboard_input_block);
    crop->EndMarkerMove();
    EXPECT_FLOAT_EQ(crop->GetRect().Width(), c.width) << c.x;
    EXPECT_FLOAT_EQ(crop->GetRect().min.x, c.min_x) << c.x;
  }
}

TEST(CropHighlighter, NorthDraggedBelowTheSouthEdgeTurnsOverAndSquaringKeepsTheCentre) {
  Redim f;
  f.editor->StartCrop();
  auto* crop = f.Find<velmora::CropHighlighter>();
  ASSERT_NE(crop, nullptr);
  crop->BeginMarkerMove();
  crop->MoveNMarker(Point(10.0f, -40.0f), *f.context->keyboard_input_block);
  crop->EndMarkerMove();
  EXPECT_EQ(crop->GetRect(), Rect(0, -40, 400, 0));
  crop->SetRegular(true);  // 400 x 40 becomes 40 x 40 about x = 200
  EXPECT_EQ(crop->GetRect(), Rect(180, -40, 220, 0));
  EXPECT_EQ(f.editor->GetRedimWidth(nullptr), result::kBadArgument);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  f.editor->GetRedimWidth(&width);
  f.editor->GetRedimHeight(&height);
  EXPECT_EQ(width, 40u);
  EXPECT_EQ(height, 40u);
}

TEST(CropState, AnEastMarkerDragAndEnterCropAsOneUndoStep) {
  Redim f;
  ASSERT_EQ(f.editor->StartCrop(), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::CropState>());
  auto* east = f.MarkerOf(velmora::marker_kind::kE);
  ASSERT_NE(east, nullptr);
  const ScreenPoint grab = f.View(Point(400, 150));
  f.Hit(grab, *east);
  auto& calls = f.editor_fixture->host->calls;
  calls.clear();
  f.DragFromTo(grab, f.View(Point(250, 150)));
  // The host's panel follows the drag.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SyncRedimValues"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SyncRedimPosition"), calls.end());
  std::uint32_t width = 0;
  ASSERT_EQ(f.editor->GetRedimWidth(&width), result::kDone);
  EXPECT_NEAR(static_cast<double>(width), 250.0, 1.0);
  EXPECT_FALSE(f.CanUndo());
  ASSERT_EQ(f.editor->KeyPressed(RedimKey(KeyCode::kEnter)), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  const Rect cropped = f.editor_fixture->measures->GetFrameRect();
  EXPECT_NEAR(cropped.max.x, 250.0, 1.0);
  EXPECT_EQ(cropped.min, Point(0, 0));
  EXPECT_FALSE(f.editor_fixture->scene->GetAutoRecountMode());
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_EQ(f.editor->GetRedimWidth(&width), result::kNothingToDo);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RedimFinished"), calls.end());
  ASSERT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.editor_fixture->measures->GetFrameRect(), Rect(0, 0, 400, 300));
  EXPECT_TRUE(f.editor_fixture->scene->GetAutoRecountMode());
  EXPECT_FALSE(f.CanUndo());
}

TEST(CropState, EscAndOtherRequestsCancelWithoutAStep) {
  Redim f;
  f.editor->StartCrop();
  f.editor->SetRedimWidth(100);
  EXPECT_EQ(f.editor->TextTyped('a'), result::kIgnored);
  EXPECT_EQ(f.editor->Fit(), result::kIgnored);
  ASSERT_EQ(f.editor->KeyPressed(RedimKey(KeyCode::kEscape)), result::kDone);
  EXPECT_EQ(f.editor_fixture->measures->GetFrameRect(), Rect(0, 0, 400, 300));
  EXPECT_FALSE(f.CanUndo());
  // A new crop starts from the whole frame again, and a tool request cancels it too.
  f.editor->StartCrop();
  std::uint32_t width = 0;
  f.editor->GetRedimWidth(&width);
  EXPECT_EQ(width, 400u);
  f.editor->SetRedimWidth(100);
  f.editor->SetTool(Tool::kArrow);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(f.editor_fixture->measures->GetFrameRect(), Rect(0, 0, 400, 300));
}

TEST(CropState, FinishingUnchangedWithAutoRecountOffLeavesTheHistory) {
  Redim f;
  f.editor_fixture->scene->SetAutoRecountMode(false);
  f.editor->StartCrop();
  ASSERT_EQ(f.editor->FinishRedim(), result::kDone);
  EXPECT_FALSE(f.CanUndo());
}

TEST(CropState, UndoingARemovalOutsideTheCropDoesNotGrowTheFrame) {
  Redim f;
  // A rectangle across x = 200: the crop keeps its left half.
  f.DragFromTo(f.View(Point(150, 100)), f.View(Point(350, 200)));
  auto* shape = f.Document().at(0);
  f.editor->StartCrop();
  f.editor->SetRedimWidth(200);  // centred: 100 .. 300
  f.editor->FinishRedim();
  const Rect cropped = f.editor_fixture->measures->GetFrameRect();
  EXPECT_EQ(cropped, Rect(100, 0, 300, 300));
  // Select the rectangle by its left edge, delete it, and bring it back.
  const ScreenPoint edge = f.View(Point(150, 150));
  f.Hit(edge, *shape);
  ASSERT_EQ(f.editor->Click(edge), result::kDone);
  ASSERT_EQ(f.editor->KeyPressed(RedimKey(KeyCode::kDelete)), result::kDone);
  ASSERT_TRUE(f.Document().empty());
  ASSERT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.editor_fixture->measures->GetFrameRect(), cropped);
}

TEST(RedimStates, TheHostsRedimCallsAnswer34OutsideAndRefuseSizesNoImageHolds) {
  Redim f;
  std::uint32_t width = 0;
  EXPECT_EQ(f.editor->GetRedimWidth(&width), result::kNothingToDo);
  EXPECT_EQ(f.editor->SetRedimWidth(100), result::kNothingToDo);
  EXPECT_EQ(f.editor->FinishRedim(), result::kNothingToDo);
  for (bool crop : {true, false}) {
    crop ? f.editor->StartCrop() : f.editor->StartResize();
    for (std::uint32_t refused : {0u, 32768u, 0xffffffffu}) {
      EXPECT_EQ(f.editor->SetRedimWidth(refused), result::kBadArgument) << refused;
      EXPECT_EQ(f.editor->SetRedimHeight(refused), result::kBadArgument) << refused;
    }
    f.editor->GetRedimWidth(&width);
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(f.editor->SetRedimWidth(32767), result::kDone);
    f.editor->GetRedimWidth(&width);
    EXPECT_EQ(width, 32767u);
    crop ? f.editor->CancelRedim() : f.editor->FinishRedim();
  }
  // 32767 x 300 would be 39 MB: allowed; both sides at the limit are not.
  EXPECT_EQ(f.editor_fixture->measures->GetScaledSize(), Size(32767, 300));
  f.editor->StartResize();
  f.editor->SetRedimHeight(32767);
  f.editor->FinishRedim();
  EXPECT_EQ(f.editor_fixture->measures->GetScaledSize(), Size(32767, 300));
}

TEST(ResizeState, ATypedSizeIsOneStepThatUndoTakesBackExactly) {
  Redim f;
  ASSERT_EQ(f.editor->StartResize(), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::ResizeState>());
  EXPECT_EQ(f.editor_fixture->renderer->resize_scenario, true);
  f.editor->SetRedimRegular(true);
  f.editor->SetRedimWidth(200);
  std::uint32_t height = 0;
  f.editor->GetRedimHeight(&height);
  EXPECT_EQ(height, 150u);
  ASSERT_EQ(f.editor->KeyPressed(RedimKey(KeyCode::kEnter)), result::kDone);
  EXPECT_EQ(f.editor_fixture->renderer->resize_scenario, false);
  EXPECT_EQ(f.editor_fixture->measures->GetScaledSize(), Size(200, 150));
  EXPECT_FLOAT_EQ(f.editor_fixture->measures->GetScaleX(), 0.5f);
  ASSERT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.editor_fixture->measures->GetScaledSize(), Size(400, 300));
  EXPECT_FLOAT_EQ(f.editor_fixture->measures->GetScaleX(), 1.0f);
  EXPECT_FALSE(f.CanUndo());
}

TEST(ResizeState, AToolAppliesTheSizeAndUndoDropsIt) {
  Redim f;
  f.editor->StartResize();
  f.editor->SetRedimWidth(100);
  f.editor->SetTool(Tool::kArrow);
  EXPECT_EQ(f.editor_fixture->measures->GetScaledSize(), Size(100, 300));
  f.editor->StartResize();
  f.editor->SetRedimWidth(50);
  f.editor->Undo();  // drops the resize under way, then undoes the first
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(f.editor_fixture->measures->GetScaledSize(), Size(400, 300));
}

TEST(ResizePicture, CornerDragsStayCentredAndStopAtOnePixel) {
  Redim f;
  f.editor->StartResize();
  auto* picture = f.Find<velmora::ResizePicture>();
  ASSERT_NE(picture, nullptr);
  const auto& keyboard = *f.context->keyboard_input_block;
  picture->BeginMarkerMove();
  picture->MoveNEMarker(Point(500, 350), keyboard);
  EXPECT_EQ(picture->GetRect(), Rect(-100, -50, 500, 350));
  picture->MoveSWMarker(Point(300, 0), keyboard);  // past the centre in x
  EXPECT_EQ(picture->GetRect(), Rect(199.5f, 0, 200.5f, 300));
  picture->CancelMarkerMove();
  EXPECT_EQ(picture->GetRect(), Rect(0, 0, 400, 300));
  picture->SetRegular(true);
  picture->SetWidth(400);
  picture->SetHeight(150);
  EXPECT_EQ(picture->GetWidth(), 200u);
  EXPECT_EQ(picture->GetHeight(), 150u);
}

TEST(ResizeState, ADragOnAShapeMovesNothing) {
  Redim f;
  f.DragFromTo(f.View(Point(50, 50)), f.View(Point(150, 150)));
  auto* shape = f.Document().at(0);
  const Rect before = StatesFixture::Box(shape);
  f.editor->StartResize();
  const ScreenPoint on_shape = f.View(Point(50, 100));
  f.Hit(on_shape, *shape);
  EXPECT_EQ(f.editor->BeginDrag(on_shape), result::kDone);
  EXPECT_EQ(f.editor->Drag(f.View(Point(80, 100))), result::kDone);
  EXPECT_EQ(f.editor->EndDrag(f.View(Point(90, 100))), result::kDone);
  EXPECT_EQ(StatesFixture::Box(shape), before);
  f.editor->KeyPressed(RedimKey(KeyCode::kEscape));
  EXPECT_EQ(StatesFixture::Box(shape), before);
}
