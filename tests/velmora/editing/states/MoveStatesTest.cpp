#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/StatesFixture.h"
#include "velmora/editing/states/SelectedState.h"
#include "velmora/editing/states/SelectedStateMarkerMove.h"
#include "velmora/editing/states/SelectedStateShapeMove.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/model/Marker.h"

using velmora::KeyCode;
using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora_test::StatesFixture;
namespace result = velmora::result;

namespace move_states_test {

// Two rectangles, (100, 100)-(160, 140) and (200, 100)-(260, 140), each in the hit buffer at a
// point of its left edge.
struct Two : StatesFixture {
  Two() : StatesFixture(Tool::kRectangle) {
    DragFromTo(View(Point(100, 100)), View(Point(160, 140)));
    DragFromTo(View(Point(200, 100)), View(Point(260, 140)));
    first = Document().at(0);
    second = Document().at(1);
    Hit(Spot(0), *first);
    Hit(Spot(1), *second);
  }
  ScreenPoint Spot(int i) const { return View(Point(i == 0 ? 100.0f : 200.0f, 120)); }
  // The selected shape's marker of a kind, put into the hit buffer at its own pixel.
  velmora::Marker* MarkerOf(int kind) {
    for (auto* element : FrontStage()) {
      auto* marker = dynamic_cast<velmora::Marker*>(element);
      if (marker != nullptr && marker->GetVisualKind() == kind) {
        Hit(View(marker->GetPosition()), *marker);
        return marker;
      }
    }
    return nullptr;
  }
  velmora::ISceneElement* first = nullptr;
  velmora::ISceneElement* second = nullptr;
};

}  // namespace move_states_test

using move_states_test::Two;

TEST(ShapeMove, DraggingOneSelectedShapeMovesTheWholeSelectionAsOneStep) {
  Two f;
  f.editor->Click(f.Spot(0));
  f.editor->SetModifiers(velmora::modifier::kCommand);
  f.editor->Click(f.Spot(1));
  f.editor->SetModifiers(0);
  EXPECT_EQ(f.editor->BeginDrag(f.Spot(1)), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedStateShapeMove>());
  EXPECT_FALSE(f.editor_fixture->renderer->hit_rendering);
  f.editor->Drag(f.View(Point(210, 110)));
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(110, 90, 170, 130));
  EXPECT_EQ(f.editor->EndDrag(f.View(Point(220, 130))), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_TRUE(f.editor_fixture->renderer->hit_rendering);
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(120, 110, 180, 150));
  EXPECT_EQ(StatesFixture::Box(f.second), Rect(220, 110, 280, 150));
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 160, 140));
  EXPECT_EQ(StatesFixture::Box(f.second), Rect(200, 100, 260, 140));
  EXPECT_EQ(f.context->selected_elements.size(), 2u);
}

TEST(ShapeMove, AnUndoInMidDragPutsTheShapesBackAndUndoesTheStepBefore) {
  Two f;
  f.editor->Click(f.Spot(0));
  f.editor->KeyPressed(static_cast<std::uint32_t>(KeyCode::kRight));
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(101, 100, 161, 140));
  f.editor->BeginDrag(f.Spot(0));
  f.editor->Drag(f.View(Point(150, 150)));
  // Refused while dragging: the view, keys (Esc too) and queries.
  EXPECT_EQ(f.editor->SetZoom(2.0f, ScreenPoint{500, 500}), result::kIgnored);
  EXPECT_EQ(f.editor->KeyPressed(static_cast<std::uint32_t>(KeyCode::kEscape)), result::kIgnored);
  EXPECT_EQ(f.editor->Click(f.Spot(0)), result::kNotAvailable);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedStateShapeMove>());
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 160, 140));
  // Left to undo: raising the first shape above the second when it was selected, and the two
  // drawings.
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
}

TEST(ShapeMove, ADragInterruptedByAToolOrPropertyChangeEndsItsOwnStep) {
  // A drag from the idle state on the lower shape raises it; the drag is then interrupted, and
  // a new rectangle is drawn. Undo by undo: the new rectangle alone, then the change that
  // interrupted (when it changed the shape), then the raise.
  struct Case {
    const char* name;
    std::function<void(velmora::Editor&)> interrupt;
    bool changesTheShape;
  };
  const std::vector<Case> cases = {
      {"tool", [](velmora::Editor& e) { e.SetTool(Tool::kOval); },
       false},
      {"colour", [](velmora::Editor& e) { e.SetColor(velmora::Color(0.1f, 0.7f, 0.3f, 1)); }, true},
      {"width", [](velmora::Editor& e) { e.SetLineWidth(velmora::LineWidth(12)); }, true},
      {"shadow", [](velmora::Editor& e) { e.SetShadow(!e.GetProperties().shadow); }, true},
  };
  const auto properties = [](const velmora::ISceneElement& shape) {
    const velmora::Color color = shape.GetColor();
    return std::vector<float>{color.GetRed(),       color.GetGreen(),
                              color.GetBlue(),      color.GetAlpha(),
                              shape.GetLineWidth(), shape.GetShadow() ? 1.0f : 0.0f};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Two f;
    const auto raised = [&] { return f.first->GetZOrder() > f.second->GetZOrder(); };
    ASSERT_FALSE(raised());
    const std::vector<float> drawn = properties(*f.first);
    f.editor->BeginDrag(f.Spot(0));
    f.editor->Drag(f.View(Point(150, 150)));
    ASSERT_TRUE(f.CurrentIs<velmora::SelectedStateShapeMove>());
    c.interrupt(*f.editor);
    ASSERT_FALSE(f.CurrentIs<velmora::SelectedStateShapeMove>());
    EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 160, 140));
    EXPECT_TRUE(raised());
    EXPECT_EQ(properties(*f.first) != drawn, c.changesTheShape);
    f.editor->SetTool(Tool::kRectangle);
    f.DragFromTo(f.View(Point(300, 200)), f.View(Point(350, 250)));
    ASSERT_EQ(f.Document().size(), 3u);

    EXPECT_EQ(f.editor->Undo(), result::kDone);
    ASSERT_EQ(f.Document().size(), 2u);
    EXPECT_TRUE(raised()) << "the raise went with the new rectangle";
    if (c.changesTheShape) {
      EXPECT_NE(properties(*f.first), drawn);
      EXPECT_EQ(f.editor->Undo(), result::kDone);
      EXPECT_EQ(properties(*f.first), drawn);
      EXPECT_TRUE(raised()) << "the raise went with the change";
    }
    EXPECT_EQ(f.editor->Undo(), result::kDone);
    EXPECT_FALSE(raised());
    // The two drawings remain, and nothing after them.
    EXPECT_EQ(f.editor->Undo(), result::kDone);
    EXPECT_EQ(f.editor->Undo(), result::kDone);
    EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
  }
}

TEST(MarkerMove, ADraggedCornerKeepsItsGrabOffsetAndIsOneStep) {
  Two f;
  f.editor->Click(f.Spot(0));
  velmora::Marker* corner = f.MarkerOf(velmora::marker_kind::kNE);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetPosition(), Point(160, 140));
  // Grabbed 3 units left of the corner (the marker's drawn square covers it).
  const ScreenPoint grab = f.View(Point(157, 140));
  f.Hit(grab, *corner);
  EXPECT_EQ(f.editor->BeginDrag(grab), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedStateMarkerMove>());
  f.editor->Drag(f.View(Point(177, 150)));
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 180, 150));
  f.editor->EndDrag(f.View(Point(187, 160)));
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 190, 160));
  velmora::Marker* moved = f.MarkerOf(velmora::marker_kind::kNE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetPosition(), Point(190, 160));
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 160, 140));
  EXPECT_EQ(moved->GetPosition(), Point(160, 140));
}

TEST(MarkerMove, TheSquareTriggerActsFromTheNextStepAndACancelRestoresTheShape) {
  Two f;
  f.editor->Click(f.Spot(0));
  velmora::Marker* corner = f.MarkerOf(velmora::marker_kind::kNE);
  ASSERT_NE(corner, nullptr);
  const ScreenPoint grab = f.View(Point(160, 140));
  f.editor->BeginDrag(grab);
  f.editor->SetModifiers(velmora::modifier::kShift);
  f.editor->Drag(f.View(Point(200, 160)));
  const Rect squared = StatesFixture::Box(f.first);
  EXPECT_FLOAT_EQ(squared.Width(), squared.Height());
  EXPECT_EQ(squared.min, Point(100, 100));
  // A colour change drops the drag.
  EXPECT_EQ(f.editor->SetColor(velmora::Color(0, 1, 0, 1)), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 160, 140));
  // The colour is one step and the reshape none: with the raise on selection and the two
  // drawings, four in all.
  for (int step = 0; step < 4; ++step) EXPECT_EQ(f.editor->Undo(), result::kDone) << step;
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
}

TEST(Marker, AMarkerIsHitAsAMarkerIgnoresMoveByAndIsNumberedAfreshForEachSelection) {
  velmora_test::ScopedLogger logger;
  Two f;
  f.editor->Click(f.Spot(0));
  velmora::Marker* corner = f.MarkerOf(velmora::marker_kind::kNE);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetHitKind(), velmora::hit_kind::kMarker);
  EXPECT_EQ(corner->GetSubId(), 0);
  EXPECT_EQ(corner->GetTarget().get(), f.first);
  std::uint32_t kind = 0;
  f.editor->QueryVisualAt(f.View(corner->GetPosition()), &kind);
  EXPECT_EQ(kind, static_cast<std::uint32_t>(velmora::marker_kind::kNE));
  // A click on a marker changes nothing.
  EXPECT_EQ(f.editor->Click(f.View(corner->GetPosition())), result::kIgnored);
  corner->MoveBy(Point(5, 5));
  EXPECT_TRUE(logger->HasCritical("[Marker::ApplyMove] This command is not applicable to markers"));
  EXPECT_EQ(corner->GetPosition(), Point(160, 140));
  EXPECT_EQ(StatesFixture::Box(f.first), Rect(100, 100, 160, 140));
  std::vector<std::uint16_t> ids;
  for (auto* element : f.FrontStage()) {
    if (element->GetHitKind() == velmora::hit_kind::kMarker) ids.push_back(element->GetId());
  }
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 3, 4}));
  f.editor->Click(f.Spot(1));
  ids.clear();
  for (auto* element : f.FrontStage()) {
    if (element->GetHitKind() == velmora::hit_kind::kMarker) ids.push_back(element->GetId());
  }
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 3, 4}));
}
