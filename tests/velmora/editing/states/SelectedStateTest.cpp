#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/StatesFixture.h"
#include "velmora/editing/IEditorPropertiesHolder.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/SelectedState.h"
#include "velmora/editing/states/TextEditState.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/Marker.h"
#include "velmora/model/Text.h"

using velmora::Color;
using velmora::KeyCode;
using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora_test::StatesFixture;
using velmora_test::Utf32;
namespace result = velmora::result;

namespace selected_state_test {

std::uint32_t SelectedKey(KeyCode key) { return static_cast<std::uint32_t>(key); }

// Three rectangles drawn side by side; each shows in the hit buffer at Spot(i), a point of its
// left edge.
struct Three : StatesFixture {
  Three() : StatesFixture(Tool::kRectangle) {
    for (int i = 0; i < 3; ++i) {
      const float x = 50.0f + 100.0f * static_cast<float>(i);
      DragFromTo(View(Point(x, 100)), View(Point(x + 60, 140)));
    }
    for (int i = 0; i < 3; ++i) {
      shapes.push_back(Document().at(static_cast<std::size_t>(i)));
      Hit(Spot(i), *shapes.back());
    }
  }
  ScreenPoint Spot(int i) const { return View(Point(50.0f + 100.0f * static_cast<float>(i), 120)); }
  Rect BoxOf(int i) const { return Box(shapes.at(static_cast<std::size_t>(i))); }
  std::vector<velmora::ISceneElement*> shapes;
};

}  // namespace selected_state_test

using selected_state_test::SelectedKey;
using selected_state_test::Three;

TEST(SelectedState, AClickSelectsAShapeShowsItsMarkersAndReportsItsProperties) {
  Three f;
  const Color drawn = f.editor->GetProperties().color;
  f.editor->SetColor(Color(0, 0, 1, 1));
  f.editor_fixture->host->calls.clear();
  EXPECT_EQ(f.editor->Click(f.Spot(1)), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  ASSERT_EQ(f.context->selected_elements.size(), 1u);
  EXPECT_EQ(f.context->selected_elements[0].get(), f.shapes[1]);
  // The host's controls show the selected shape's colour again.
  EXPECT_EQ(f.editor->GetProperties().color, drawn);
  const auto& calls = f.editor_fixture->host->calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SyncEditorProperties"), calls.end());
  int markers = 0;
  for (auto* element : f.FrontStage()) {
    if (element->GetHitKind() == velmora::hit_kind::kMarker) ++markers;
  }
  EXPECT_EQ(markers, 4);
  // A click on empty canvas ends the selection.
  EXPECT_EQ(f.editor->Click(ScreenPoint{5, 5}), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.context->selected_elements.empty());
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_EQ(f.Document().size(), 3u);
}

TEST(SelectedState, TheFirstTriggerAddsToTheSelectionAndAPlainClickReplacesIt) {
  Three f;
  f.editor->Click(f.Spot(0));
  f.editor->SetModifiers(velmora::modifier::kCommand);
  EXPECT_EQ(f.editor->Click(f.Spot(2)), result::kDone);
  EXPECT_EQ(f.context->selected_elements.size(), 2u);
  // A click on a selected shape that is no text does nothing.
  EXPECT_EQ(f.editor->Click(f.Spot(2)), result::kIgnored);
  f.editor->SetModifiers(0);
  EXPECT_EQ(f.editor->Click(f.Spot(1)), result::kDone);
  ASSERT_EQ(f.context->selected_elements.size(), 1u);
  EXPECT_EQ(f.context->selected_elements[0].get(), f.shapes[1]);
  // Drag events that reach the state directly are not available.
  EXPECT_EQ(f.editor->Drag(f.Spot(1)), result::kNotAvailable);
  EXPECT_EQ(f.editor->EndDrag(f.Spot(1)), result::kNotAvailable);
}

TEST(SelectedState, ArrowKeysMoveTheSelectionByViewPixelsOneStepEach) {
  Three f;
  // Two view pixels per stage unit.
  f.editor->SetZoom(2.0f, ScreenPoint{500, 500});
  for (int i = 0; i < 3; ++i) f.Hit(f.Spot(i), *f.shapes[static_cast<std::size_t>(i)]);
  f.editor->Click(f.Spot(0));
  f.editor->SetModifiers(velmora::modifier::kCommand);
  f.editor->Click(f.Spot(1));
  f.editor->SetModifiers(0);
  const Rect start[3] = {f.BoxOf(0), f.BoxOf(1), f.BoxOf(2)};
  const auto moved = [&](int i, float dx, float dy) {
    const Rect& r = start[i];
    return Rect(r.min.x + dx, r.min.y + dy, r.max.x + dx, r.max.y + dy);
  };
  EXPECT_EQ(f.editor->KeyPressed(SelectedKey(KeyCode::kRight)), result::kDone);
  EXPECT_EQ(f.BoxOf(0), moved(0, 0.5f, 0));
  EXPECT_EQ(f.BoxOf(1), moved(1, 0.5f, 0));
  EXPECT_EQ(f.BoxOf(2), start[2]);
  // The second trigger moves by five view pixels; up is +y.
  f.editor->SetModifiers(velmora::modifier::kCommand);
  EXPECT_EQ(f.editor->KeyPressed(SelectedKey(KeyCode::kUp)), result::kDone);
  EXPECT_EQ(f.BoxOf(0), moved(0, 0.5f, 2.5f));
  f.editor->SetModifiers(0);
  // Each press is one step for the whole selection, and the selection stays.
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.BoxOf(0), moved(0, 0.5f, 0));
  EXPECT_EQ(f.BoxOf(1), moved(1, 0.5f, 0));
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.BoxOf(0), start[0]);
  EXPECT_EQ(f.BoxOf(1), start[1]);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_EQ(f.context->selected_elements.size(), 2u);
  // The markers follow the shapes through undo: each stands on a corner of its shape.
  int followed = 0;
  for (auto* element : f.FrontStage()) {
    auto* marker = dynamic_cast<velmora::Marker*>(element);
    if (marker == nullptr || marker->GetTarget().get() != f.shapes[0]) continue;
    EXPECT_TRUE(marker->GetPosition().x == start[0].min.x ||
                marker->GetPosition().x == start[0].max.x);
    ++followed;
  }
  EXPECT_EQ(followed, 4);
}

TEST(SelectedState, DeletingThreeShapesIsOneStep) {
  Three f;
  f.editor->Click(f.Spot(0));
  f.editor->SetModifiers(velmora::modifier::kCommand);
  f.editor->Click(f.Spot(1));
  f.editor->Click(f.Spot(2));
  f.editor->SetModifiers(0);
  EXPECT_EQ(f.editor->KeyPressed(SelectedKey(KeyCode::kDelete)), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.Document().empty());
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.Document().size(), 3u);
  EXPECT_EQ(f.editor->Redo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
}

TEST(SelectedState, AColourReachesEverySelectedShapeAsOneStepUnlessNothingChanges) {
  Three f;
  const Color drawn = f.shapes[0]->GetColor();
  f.editor->Click(f.Spot(0));
  f.editor->SetModifiers(velmora::modifier::kCommand);
  f.editor->Click(f.Spot(2));
  f.editor->SetModifiers(0);
  const auto before = f.editor->GetUndoRedoState();
  EXPECT_EQ(f.editor->SetColor(drawn), result::kDone);
  EXPECT_EQ(f.editor->GetUndoRedoState(), before);
  const Color green(0, 1, 0, 1);
  EXPECT_EQ(f.editor->SetColor(green), result::kDone);
  EXPECT_EQ(f.shapes[0]->GetColor(), green);
  EXPECT_EQ(f.shapes[1]->GetColor(), drawn);
  EXPECT_EQ(f.shapes[2]->GetColor(), green);
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_EQ(f.shapes[0]->GetColor(), drawn);
  EXPECT_EQ(f.shapes[2]->GetColor(), drawn);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
}

TEST(SelectedState, EditingASelectedTextIsOneStepAndACancelPutsTheOldTextBack) {
  StatesFixture f(Tool::kText);
  const ScreenPoint at = f.View(Point(100, 150));
  f.editor->Click(at);
  f.Type("Hi");
  f.editor->Click(ScreenPoint{5, 5});
  ASSERT_EQ(f.Document().size(), 1u);
  auto* text = dynamic_cast<velmora::Text*>(f.Document()[0]);
  ASSERT_NE(text, nullptr);
  f.Hit(at, *text);
  const auto open = [&] {
    EXPECT_EQ(f.editor->Click(at), result::kDone);
    EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
    // The second click on the selected text opens it and places the caret.
    EXPECT_EQ(f.editor->Click(at), result::kCaretPlaced);
    EXPECT_TRUE(f.CurrentIs<velmora::TextEditState>());
  };
  const auto steps = [&] {
    int count = 0;
    while (f.editor->Undo() == result::kDone) ++count;
    for (int i = 0; i < count; ++i) f.editor->Redo();
    return count;
  };
  ASSERT_EQ(steps(), 1);

  // Cancelled by a reset: the old text is back and nothing is recorded.
  open();
  f.Type("!!");
  f.editor->ResetToPrimary();
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(text->GetText().text, Utf32("Hi"));
  EXPECT_EQ(steps(), 1);

  // Committed unchanged: nothing recorded.
  open();
  f.editor->Click(ScreenPoint{5, 5});
  EXPECT_EQ(steps(), 1);

  // Committed changed, by a click beside it or by Esc: one step each, undone to the text before.
  open();
  f.Type("!");
  f.editor->Click(ScreenPoint{5, 5});
  EXPECT_EQ(text->GetText().text, Utf32("!Hi"));
  EXPECT_EQ(steps(), 2);
  f.editor->Undo();
  EXPECT_EQ(text->GetText().text, Utf32("Hi"));
  f.editor->Redo();
  open();
  f.Type("?");
  f.editor->KeyPressed(SelectedKey(KeyCode::kEscape));
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(text->GetText().text, Utf32("?!Hi"));
  EXPECT_EQ(steps(), 3);
  f.editor->Undo();
  EXPECT_EQ(text->GetText().text, Utf32("!Hi"));
  f.editor->Redo();

  // A colour while editing an existing text is a step of its own; the same colour again is none.
  open();
  const Color blue(0, 0, 1, 1);
  f.editor->SetColor(blue);
  f.editor->SetColor(blue);
  f.editor->KeyPressed(SelectedKey(KeyCode::kEscape));
  EXPECT_EQ(text->GetColor(), blue);
  EXPECT_EQ(steps(), 4);
}

TEST(SelectedState, ATextEditedToNothingLeavesTheDocumentInOneStep) {
  StatesFixture f(Tool::kText);
  const ScreenPoint at = f.View(Point(100, 150));
  f.editor->Click(at);
  f.Type("Hi");
  f.editor->Click(ScreenPoint{5, 5});
  auto* text = dynamic_cast<velmora::Text*>(f.Document().at(0));
  f.Hit(at, *text);
  f.editor->Click(at);
  f.editor->Click(at);
  ASSERT_TRUE(f.CurrentIs<velmora::TextEditState>());
  // The caret stands before the first letter.
  f.editor->KeyPressed(SelectedKey(KeyCode::kDelete));
  f.editor->KeyPressed(SelectedKey(KeyCode::kDelete));
  EXPECT_TRUE(text->IsEmpty());
  f.editor->Click(ScreenPoint{5, 5});
  EXPECT_TRUE(f.Document().empty());
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(text->GetText().text, Utf32("Hi"));
  EXPECT_EQ(f.editor->Redo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
}
