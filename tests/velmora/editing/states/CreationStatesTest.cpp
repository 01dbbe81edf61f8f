#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/StatesFixture.h"
#include "velmora/editing/states/CreationStateDrag.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/TextEditState.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/Bubble.h"
#include "velmora/model/Rectangle.h"
#include "velmora/model/Text.h"

using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora_test::ScopedLogger;
using velmora_test::StatesFixture;
namespace result = velmora::result;

namespace creation_states_test {

class ToolWatcher : public velmora::IEditorToolChangedObserver {
 public:
  void EditorToolChanged() override { ++calls; }
  int calls = 0;
};

}  // namespace creation_states_test


TEST(CreationStatesSwitcher, EachToolHasItsCursorAndItsWayOfDrawing) {
  ScopedLogger logger;
  velmora::CreationStatesSwitcher switcher(Tool::kArrow, nullptr);
  EXPECT_FALSE(switcher.IsReady());
  EXPECT_TRUE(logger->HasCritical("[CreationStatesFactory] shapes_factory_ is nullptr"));
  const struct {
    Tool tool;
    velmora::CursorKind cursor;
    bool drag;
    bool click;
  } cases[] = {
      {Tool::kArrow, velmora::CursorKind::kArrow, true, false},
      {Tool::kRectangle, velmora::CursorKind::kBrushCircle, true, false},
      {Tool::kLine, velmora::CursorKind::kBrushCircle, true, false},
      {Tool::kOval, velmora::CursorKind::kBrushCircle, true, false},
      {Tool::kPencil, velmora::CursorKind::kBrushCircle, true, false},
      {Tool::kText, velmora::CursorKind::kTextBeam, false, true},
      {Tool::kBubble, velmora::CursorKind::kArrow, true, false},
      {Tool::kBlur, velmora::CursorKind::kArrow, true, false},
      {Tool::kNone, velmora::CursorKind::kBrushCircle, false, false},
      {static_cast<Tool>(9), velmora::CursorKind::kBrushCircle, false, false},
  };
  for (const auto& c : cases) {
    logger->critical.clear();
    switcher.SetToolQuiet(c.tool);
    EXPECT_EQ(switcher.GetTool(), c.tool);
    EXPECT_EQ(switcher.GetToolCursor(), c.cursor) << static_cast<int>(c.tool);
    EXPECT_EQ(switcher.IsDragTool(), c.drag) << static_cast<int>(c.tool);
    EXPECT_EQ(switcher.IsClickTool(), c.click) << static_cast<int>(c.tool);
    EXPECT_EQ(logger->HasCritical("[CreationStatesSwitcher] Unknown tool"), !c.drag && !c.click);
  }
  // An unknown tool makes nothing.
  StatesFixture f(Tool::kNone);
  EXPECT_EQ(f.editor->BeginDrag(ScreenPoint{500, 500}), result::kIgnored);
  EXPECT_EQ(f.editor->Click(ScreenPoint{500, 500}), result::kIgnored);
  EXPECT_TRUE(f.Document().empty());
}

TEST(CreationStatesSwitcher, SetToolTellsEveryLiveObserverOnce) {
  velmora::CreationStatesSwitcher switcher(Tool::kArrow, nullptr);
  auto kept = std::make_shared<creation_states_test::ToolWatcher>();
  auto gone = std::make_shared<creation_states_test::ToolWatcher>();
  switcher.GetToolChangedObservers().Add(gone.get(), gone);
  switcher.GetToolChangedObservers().Add(kept.get(), kept);
  gone.reset();
  switcher.SetTool(Tool::kOval);
  EXPECT_EQ(kept->calls, 1);
  EXPECT_EQ(switcher.GetToolChangedObservers().Size(), 1u);
  switcher.SetToolQuiet(Tool::kLine);
  EXPECT_EQ(kept->calls, 1);
}

TEST(DragCreation, EveryDrawingToolAddsItsShapeAsOneStepAndReportsItsKind) {
  const struct {
    Tool tool;
    velmora::VisualKind kind;
  } cases[] = {
      {Tool::kArrow, velmora::VisualKind::kArrow}, {Tool::kRectangle, velmora::VisualKind::kRectangle},
      {Tool::kLine, velmora::VisualKind::kLine},   {Tool::kOval, velmora::VisualKind::kOval},
      {Tool::kPencil, velmora::VisualKind::kPencil}, {Tool::kBlur, velmora::VisualKind::kBlur},
  };
  for (const auto& c : cases) {
    StatesFixture f(c.tool);
    const ScreenPoint from = f.View(Point(100, 100));
    EXPECT_EQ(f.editor->BeginDrag(from), result::kDone);
    EXPECT_TRUE(f.CurrentIs<velmora::CreationStateDrag>());
    // Drawn above the document and kept out of the hit buffer meanwhile.
    EXPECT_FALSE(f.editor_fixture->renderer->hit_rendering);
    EXPECT_EQ(f.FrontStage().size(), 1u);
    EXPECT_EQ(f.editor->Drag(f.View(Point(130, 120))), result::kDone);
    EXPECT_EQ(f.editor->EndDrag(f.View(Point(160, 140))), result::kIgnored);
    EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
    EXPECT_TRUE(f.editor_fixture->renderer->hit_rendering);
    ASSERT_EQ(f.Document().size(), 1u) << static_cast<int>(c.tool);
    EXPECT_EQ(f.Document()[0]->GetVisualKind(), static_cast<int>(c.kind));
    EXPECT_EQ(f.editor_fixture->telemetry->drawn, (std::vector<velmora::VisualKind>{c.kind}));
    EXPECT_EQ(f.editor->Undo(), result::kDone);
    EXPECT_TRUE(f.Document().empty());
    EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
  }
}

TEST(DragCreation, AModifierPressedInMidDragReshapesTheShapeAtOnce) {
  StatesFixture f(Tool::kRectangle);
  f.editor->BeginDrag(f.View(Point(100, 100)));
  f.editor->Drag(f.View(Point(160, 140)));
  auto* shape = f.context->created_shape.get();
  EXPECT_EQ(StatesFixture::Box(shape), Rect(100, 100, 160, 140));
  f.editor->SetModifiers(velmora::modifier::kShift);
  EXPECT_FLOAT_EQ(StatesFixture::Box(shape).Width(), StatesFixture::Box(shape).Height());
  f.editor->SetModifiers(0);
  EXPECT_EQ(StatesFixture::Box(shape), Rect(100, 100, 160, 140));
  f.editor->EndDrag(f.View(Point(160, 140)));
  EXPECT_EQ(StatesFixture::Box(f.Document().at(0)), Rect(100, 100, 160, 140));
}

TEST(DragCreation, AnUndoInMidDrawingDropsTheShapeAndUndoesTheStepBefore) {
  StatesFixture f(Tool::kRectangle);
  f.DragFromTo(f.View(Point(100, 100)), f.View(Point(160, 140)));
  ASSERT_EQ(f.Document().size(), 1u);
  f.editor->BeginDrag(f.View(Point(200, 200)));
  f.editor->Drag(f.View(Point(250, 250)));
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.Document().empty());
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_TRUE(f.editor_fixture->renderer->hit_rendering);
  EXPECT_EQ(f.editor_fixture->telemetry->drawn.size(), 1u);
  // The drag's end that still comes is ignored.
  EXPECT_EQ(f.editor->EndDrag(f.View(Point(250, 250))), result::kIgnored);
  EXPECT_EQ(f.editor->Redo(), result::kDone);
  EXPECT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.editor->Redo(), result::kNothingToDo);
}

TEST(DragCreation, RequestsOfOtherStatesWaitOrAreRefusedWhileDrawing) {
  StatesFixture f(Tool::kRectangle);
  f.editor->BeginDrag(f.View(Point(100, 100)));
  f.editor->Drag(f.View(Point(150, 150)));
  const auto measures = f.editor->GetMeasures();
  EXPECT_EQ(f.editor->SetZoom(2.0f, ScreenPoint{500, 500}), result::kIgnored);
  EXPECT_EQ(f.editor->Fit(), result::kIgnored);
  EXPECT_EQ(f.editor->ScrollX(10), result::kIgnored);
  EXPECT_EQ(f.editor->GetMeasures(), measures);
  EXPECT_EQ(f.editor->StartCrop(), result::kNotAvailable);
  EXPECT_EQ(f.editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape)),
            result::kIgnored);
  std::uint32_t kind = 99;
  EXPECT_EQ(f.editor->QueryVisualAt(f.View(Point(120, 120)), &kind), result::kIgnored);
  EXPECT_EQ(kind, 0u);
  EXPECT_TRUE(f.CurrentIs<velmora::CreationStateDrag>());
  // A tool change ends the drawing unfinished.
  f.editor->SetTool(Tool::kOval);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.Document().empty());
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
}

TEST(DragCreation, ADragThatLeavesNothingToDrawOrHitAddsNothing) {
  // A zero-length arrow has no outline: it could never be selected or deleted.
  StatesFixture f(Tool::kArrow);
  const ScreenPoint at = f.View(Point(100, 100));
  f.DragFromTo(at, at);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.Document().empty());
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_TRUE(f.editor_fixture->telemetry->drawn.empty());
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
  // A rectangle of no size is still a dot that can be hit: it is kept.
  f.editor->SetTool(Tool::kRectangle);
  f.DragFromTo(at, at);
  EXPECT_EQ(f.Document().size(), 1u);
}

TEST(DragCreation, ABubbleIsItsArrowThenItsTextAndOneStep) {
  StatesFixture f(Tool::kBubble);
  f.editor->BeginDrag(f.View(Point(100, 100)));
  EXPECT_TRUE(f.CurrentIs<velmora::CreationStateDrag>());
  auto bubble = f.context->created_bubble;
  ASSERT_NE(bubble, nullptr);
  // The arrow names the bubble from the start.
  EXPECT_EQ(f.context->created_shape->GetId(), bubble->GetId());
  f.editor->Drag(f.View(Point(130, 120)));
  f.editor->EndDrag(f.View(Point(160, 140)));
  EXPECT_TRUE(f.CurrentIs<velmora::TextEditState>());
  ASSERT_NE(f.context->editing_shape, nullptr);
  EXPECT_EQ(f.context->editing_properties_shape, bubble);
  f.Type("Hi");
  f.editor->Click(ScreenPoint{5, 5});
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.Document()[0], bubble.get());
  EXPECT_TRUE(dynamic_cast<velmora::Bubble*>(bubble.get())->IsReady());
  EXPECT_EQ(bubble->GetText().text, velmora_test::Utf32("Hi"));
  EXPECT_EQ(f.editor_fixture->telemetry->drawn,
            (std::vector<velmora::VisualKind>{velmora::VisualKind::kBubble}));
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
}
