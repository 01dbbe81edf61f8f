#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/StatesFixture.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/TextEditState.h"
#include "velmora/model/Cursor.h"
#include "velmora/model/Text.h"

using velmora::Color;
using velmora::KeyCode;
using velmora::Point;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora_test::StatesFixture;
using velmora_test::Utf32;
namespace result = velmora::result;

namespace text_edit_state_test {

std::uint32_t EditKey(KeyCode key) { return static_cast<std::uint32_t>(key); }

// A text tool fixture with "Hello" typed into a text anchored at stage (100, 150).
struct Typing : StatesFixture {
  Typing() : StatesFixture(Tool::kText) {
    anchor_view = View(Point(100, 150));
    editor->Click(anchor_view);
    text = std::dynamic_pointer_cast<velmora::Text>(context->editing_shape);
    Type("Hello");
  }
  velmora::Cursor* Caret() const { return dynamic_cast<velmora::Cursor*>(context->cursor.get()); }
  int HostCalls(const std::string& name) const {
    const auto& calls = editor_fixture->host->calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
  ScreenPoint anchor_view;
  std::shared_ptr<velmora::Text> text;
};

}  // namespace text_edit_state_test

using text_edit_state_test::EditKey;
using text_edit_state_test::Typing;

TEST(TextEditState, AClickInTheTextPlacesTheCaretAndOneOutsideCommitsSelectingNothing) {
  Typing f;
  ASSERT_NE(f.text, nullptr);
  EXPECT_TRUE(f.CurrentIs<velmora::TextEditState>());
  EXPECT_EQ(f.text->GetText().caret, 5u);
  // The anchor is the left end of the first baseline: the caret goes before the first letter.
  EXPECT_EQ(f.editor->Click(f.anchor_view), result::kCaretPlaced);
  EXPECT_EQ(f.text->GetText().caret, 0u);
  EXPECT_TRUE(f.CurrentIs<velmora::TextEditState>());
  // The caret element stands where the text says.
  Point top;
  Point bottom;
  f.text->GetCaret(top, bottom);
  ASSERT_NE(f.Caret(), nullptr);
  EXPECT_EQ(f.Caret()->GetTop(), top);
  EXPECT_EQ(f.Caret()->GetBottom(), bottom);

  f.Hit(ScreenPoint{5, 5}, *f.text);
  EXPECT_EQ(f.editor->Click(ScreenPoint{5, 5}), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.context->selected_elements.empty());
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.text->GetText().text, Utf32("Hello"));
}

TEST(TextEditState, EnterBreaksTheLineAndTheTextTriggerWithEnterCommits) {
  Typing f;
  EXPECT_EQ(f.editor->KeyPressed(EditKey(KeyCode::kEnter)), result::kDone);
  f.Type("W");
  EXPECT_EQ(f.text->GetText().text, Utf32("Hello\nW"));
  EXPECT_EQ(f.editor->KeyPressed(EditKey(KeyCode::kBackspace)), result::kDone);
  EXPECT_EQ(f.editor->KeyPressed(EditKey(KeyCode::kLeft)), result::kDone);
  EXPECT_EQ(f.text->GetText().caret, 5u);
  // A key the text does not know is not taken.
  EXPECT_EQ(f.editor->KeyPressed(77), result::kIgnored);
  f.editor->SetModifiers(velmora::modifier::kShift);
  EXPECT_EQ(f.editor->KeyPressed(EditKey(KeyCode::kEnter)), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.text->GetText().text, Utf32("Hello\n"));
}

// What was typed is never lost to a key: Esc ends the typing and keeps the text, one undo step.
TEST(TextEditState, EscEndsTheTypingAndKeepsTheTextAsOneUndoStep) {
  Typing f;
  EXPECT_EQ(f.editor->KeyPressed(EditKey(KeyCode::kEscape)), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(f.context->cursor, nullptr);
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.text->GetText().text, Utf32("Hello"));
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
  EXPECT_EQ(f.editor->Redo(), result::kDone);
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.text->GetText().text, Utf32("Hello"));
}

TEST(TextEditState, ARedoOrAResetDropsANewTextAndAnEmptyOneIsNeverAdded) {
  const std::function<void(Typing&)> ends[] = {
      [](Typing& f) {
        // Emptied, then Esc.
        for (int i = 0; i < 5; ++i) f.editor->KeyPressed(EditKey(KeyCode::kBackspace));
        f.editor->KeyPressed(EditKey(KeyCode::kEscape));
      },
      [](Typing& f) { f.editor->Redo(); },
      [](Typing& f) { f.editor->ResetToPrimary(); },
      [](Typing& f) {
        // Emptied and then committed.
        for (int i = 0; i < 5; ++i) f.editor->KeyPressed(EditKey(KeyCode::kBackspace));
        f.editor->Click(ScreenPoint{5, 5});
      },
  };
  for (const auto& end : ends) {
    Typing f;
    end(f);
    EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
    EXPECT_TRUE(f.Document().empty());
    EXPECT_TRUE(f.FrontStage().empty());
    EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
    EXPECT_TRUE(f.editor_fixture->telemetry->drawn.empty());
  }
}

TEST(TextEditState, AnUndoWhileTypingCommitsTheTextAndThenTakesItAway) {
  Typing f;
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_TRUE(f.Document().empty());
  EXPECT_EQ(f.editor->Redo(), result::kDone);
  ASSERT_EQ(f.Document().size(), 1u);
  EXPECT_EQ(f.text->GetText().text, Utf32("Hello"));
}

TEST(TextEditState, AZoomKeepsTheEditingAndItsCaret) {
  Typing f;
  auto* caret = f.Caret();
  ASSERT_NE(caret, nullptr);
  EXPECT_EQ(f.editor->SetZoom(2.0f, ScreenPoint{500, 500}), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::TextEditState>());
  EXPECT_EQ(f.Caret(), caret);
  f.Type("!");
  EXPECT_EQ(f.text->GetText().text, Utf32("Hello!"));
}

TEST(TextEditState, APropertyOfANewTextIsPartOfItsOneStep) {
  Typing f;
  const Color red(1, 0, 0, 1);
  EXPECT_EQ(f.editor->SetColor(red), result::kDone);
  EXPECT_EQ(f.text->GetColor(), red);
  f.editor->SetShadow(true);
  EXPECT_TRUE(f.text->GetShadow());
  f.editor->Click(ScreenPoint{5, 5});
  EXPECT_EQ(f.editor->Undo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
  EXPECT_EQ(f.editor->Undo(), result::kNothingToDo);
}

TEST(TextEditState, TheCaretShowsAfterEachKeyAndBlinksWithItsTimer) {
  Typing f;
  EXPECT_EQ(f.HostCalls("StartCapturingText"), 1);
  auto* caret = f.Caret();
  ASSERT_NE(caret, nullptr);
  ASSERT_FALSE(f.editor_fixture->host->timers.empty());
  auto timer = f.editor_fixture->host->timers.back().lock();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval_ms, 600u);
  EXPECT_TRUE(timer->running);
  const int rerenders = f.editor_fixture->host->rerenders;
  timer->Tick();
  EXPECT_FALSE(caret->IsVisible());
  EXPECT_EQ(f.editor_fixture->host->rerenders, rerenders + 1);
  timer->Tick();
  EXPECT_TRUE(caret->IsVisible());
  timer->Tick();
  const int restarts = timer->restarts;
  f.Type("x");
  EXPECT_TRUE(caret->IsVisible());
  EXPECT_EQ(timer->restarts, restarts + 1);
  // The editing ends: the caret and its timer go, the capture stops.
  f.editor->KeyPressed(EditKey(KeyCode::kEscape));
  EXPECT_EQ(f.context->cursor, nullptr);
  EXPECT_EQ(f.HostCalls("StopCapturingText"), 1);
  EXPECT_FALSE(timer->running);
}

TEST(TextEditState, TheCaretAndFrameTimersStopWithTheEditor) {
  Typing f;
  ASSERT_GE(f.editor_fixture->host->timers.size(), 2u);
  std::vector<std::shared_ptr<velmora_test::ManualTimer>> timers;
  for (const auto& weak : f.editor_fixture->host->timers) {
    if (auto timer = weak.lock()) timers.push_back(timer);
  }
  ASSERT_EQ(timers.size(), 2u);
  const int rerenders = f.editor_fixture->host->rerenders;
  f.context = nullptr;
  f.editor = nullptr;
  f.editor_fixture->editor.reset();
  for (const auto& timer : timers) {
    EXPECT_FALSE(timer->running);
    // A host that ticks anyway reaches nothing of the editor.
    timer->running = true;
    timer->Tick();
  }
  EXPECT_EQ(f.editor_fixture->host->rerenders, rerenders);
}
