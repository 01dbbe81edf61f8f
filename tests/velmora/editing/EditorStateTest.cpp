#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/CursorKind.h"
#include "velmora/doubles/EditorFixture.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/editing/EditorState.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/IStageIterator.h"

using velmora::EditorState;
using velmora::ScreenPoint;
using velmora_test::EditorFixture;
using velmora_test::FakeShape;
using velmora_test::ScopedLogger;
namespace hit_kind = velmora::hit_kind;

namespace editor_state_test {

std::size_t FrontStageSize(const velmora::IScene& scene) {
  std::size_t count = 0;
  for (auto it = scene.CreateFrontStageIterator(); it->HasCurrent(); it->Next()) ++count;
  return count;
}

}  // namespace editor_state_test

TEST(EditorState, TheElementUnderTheCursorIsTheOneTheHitBufferNames) {
  EditorFixture f;
  auto shape = FakeShape::Make(3, velmora::Rect(0, 0, 10, 10));
  f.scene->AddShape(shape);
  f.renderer->SetHit(5, 6, {hit_kind::kShape, 3, 0});
  f.renderer->SetHit(7, 6, {hit_kind::kMarker, 3, 0});  // markers count their own ids
  ScopedLogger log;

  EXPECT_EQ(EditorState::QueryVisualUnderCursor({5, 6}, f.Context()), shape);
  EXPECT_FALSE(EditorState::QueryVisualUnderCursor({50, 60}, f.Context()));
  EXPECT_FALSE(EditorState::QueryVisualUnderCursor({-5, 6}, f.Context()));
  f.renderer->readable = false;
  EXPECT_FALSE(EditorState::QueryVisualUnderCursor({5, 6}, f.Context()));
  EXPECT_TRUE(log->critical.empty());

  f.renderer->readable = true;
  EXPECT_FALSE(EditorState::QueryVisualUnderCursor({7, 6}, f.Context()));
  EXPECT_EQ(log->critical,
            (std::vector<std::string>{
                "[EditorState::QueryVisualUnderCursor] Hit element is nullptr! This means you have "
                "an invalid color in hit buffer! BeCareful! Honestly. Position. x: 7, y: 6. "
                "Element type: 2, id: 3, sub_id: 0... Allow hit_render 1"}));
}

TEST(EditorState, SelectingRaisesTheShapeAsOneUndoStepShowsItsFrameAndTellsTheCursor) {
  EditorFixture f;
  auto lower = FakeShape::Make(1, velmora::Rect(0, 0, 10, 10));
  auto upper = FakeShape::Make(2, velmora::Rect(0, 0, 10, 10));
  f.scene->AddShape(lower);
  f.scene->AddShape(upper);
  f.renderer->SetHit(5, 5, {hit_kind::kShape, 1, 0});
  const auto before = lower->GetZOrder();

  EditorState::SelectElement(lower, f.Context());

  EXPECT_GT(lower->GetZOrder(), upper->GetZOrder());
  EXPECT_EQ(f.commands->GetUndoRedoState().can_undo, 1);
  EXPECT_EQ(f.Context().selected_elements,
            (std::vector<std::shared_ptr<velmora::ISceneElement>>{lower}));
  // The raised shape and its selection frame.
  EXPECT_EQ(editor_state_test::FrontStageSize(*f.scene), 2u);
  std::uint32_t cursor = 0;
  std::uint16_t width = 0;
  float scale = 0;
  f.cursor_advisor->GetCursor({5, 5}, &cursor, &width, &scale, f.Context());
  EXPECT_EQ(cursor, static_cast<std::uint32_t>(velmora::CursorKind::kMove));

  // Undoing the raise takes the editor back to its idle state first.
  EXPECT_EQ(f.commands->Undo(), velmora::result::kDone);
  EXPECT_EQ(lower->GetZOrder(), before);
  EXPECT_EQ(f.primary->handled, (std::vector<std::string>{"OnResetToPrimary"}));
}

TEST(EditorState, RaisingTheTopmostShapeRecordsNothing) {
  EditorFixture f;
  auto only = FakeShape::Make(1, velmora::Rect(0, 0, 10, 10));
  f.scene->AddShape(only);
  EditorState::BringToTop(only, f.Context());
  EditorState::BringToTop(nullptr, f.Context());
  EXPECT_EQ(f.commands->GetUndoRedoState().can_undo, 0);
}

TEST(EditorState, SelectingNothingChangesNothing) {
  EditorFixture f;
  EditorState::SelectElement(nullptr, f.Context());
  EXPECT_TRUE(f.Context().selected_elements.empty());
  EXPECT_EQ(editor_state_test::FrontStageSize(*f.scene), 0u);
}

TEST(EditorState, TheVisibleCentreIsTheStagePointAtTheWindowsMiddle) {
  // Fitted, the 400 x 300 image is centred in the 1000 x 1000 window at zoom 1.
  EditorFixture f;
  f.positioning->Fit();
  const velmora::Point centre = EditorState::GetVisibleCentre(*f.positioning);
  EXPECT_FLOAT_EQ(centre.x, 200.0f);
  EXPECT_FLOAT_EQ(centre.y, 150.0f);
}
