// The editing states driven as a host drives them, through the editor's host interface only;
// the hit buffer is the fake renderer's table, filled where the test clicks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmora/IImageWriter.h"
#include "velmora/KeyCode.h"
#include "velmora/ModifierMask.h"
#include "velmora/Tool.h"
#include "velmora/doubles/StatesFixture.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/SelectedState.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/Text.h"

using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora_test::StatesFixture;
namespace result = velmora::result;

namespace editing_scenario_test {

class ScenarioWriter : public velmora::IImageWriter {
 public:
  bool Begin(std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
  void WritePart(const velmora::IImagePart*) override {}
};

}  // namespace editing_scenario_test

using editing_scenario_test::ScenarioWriter;

TEST(EditingScenario, DrawTypeSelectMoveDeleteAndUndoAsAHostWould) {
  StatesFixture f(Tool::kRectangle);
  velmora::IEditor& editor = *f.editor;
  const auto steps = [&] {
    int count = 0;
    while (editor.Undo() == result::kDone) ++count;
    for (int i = 0; i < count; ++i) editor.Redo();
    return count;
  };

  // 1. A rectangle: one undo step, reported as 101.
  f.DragFromTo(f.View(Point(40, 40)), f.View(Point(120, 100)));
  ASSERT_EQ(f.Document().size(), 1u);
  auto* rectangle = f.Document()[0];
  EXPECT_EQ(steps(), 1);
  ASSERT_EQ(f.editor_fixture->telemetry->drawn.size(), 1u);
  EXPECT_EQ(static_cast<int>(f.editor_fixture->telemetry->drawn[0]), 101);

  // 2. "Hi" in a text, committed by a click outside.
  editor.SetTool(Tool::kText);
  EXPECT_EQ(editor.Click(f.View(Point(200, 200))), result::kDone);
  EXPECT_EQ(editor.TextTyped('H'), result::kDone);
  EXPECT_EQ(editor.TextTyped('i'), result::kDone);
  EXPECT_EQ(editor.Click(ScreenPoint{5, 5}), result::kDone);
  ASSERT_EQ(f.Document().size(), 2u);
  auto* text = dynamic_cast<velmora::Text*>(f.Document()[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText().text, velmora_test::Utf32("Hi"));
  EXPECT_EQ(steps(), 2);

  // 3. An arrow, selected with a click, the rectangle added with bit 8, both moved by the arrow
  // keys: 1 view pixel, then 5 with the second selection trigger (bit 8 as well by default).
  editor.SetTool(Tool::kArrow);
  f.DragFromTo(f.View(Point(250, 60)), f.View(Point(330, 120)));
  ASSERT_EQ(f.Document().size(), 3u);
  auto* arrow = dynamic_cast<velmora::Arrow*>(f.Document()[2]);
  ASSERT_NE(arrow, nullptr);
  const ScreenPoint on_arrow = f.View(Point(290, 90));
  const ScreenPoint on_rectangle = f.View(Point(40, 70));
  const ScreenPoint on_text = f.View(Point(202, 203));
  f.Hit(on_arrow, *arrow);
  f.Hit(on_rectangle, *rectangle);
  f.Hit(on_text, *text);
  EXPECT_EQ(editor.Click(on_arrow), result::kDone);
  EXPECT_TRUE(f.CurrentIs<velmora::SelectedState>());
  EXPECT_EQ(editor.SetModifiers(velmora::modifier::kCommand), result::kDone);
  EXPECT_EQ(editor.Click(on_rectangle), result::kDone);
  EXPECT_EQ(editor.SetModifiers(0), result::kDone);
  ASSERT_EQ(f.context->selected_elements.size(), 2u);
  const Point arrow_start = arrow->GetStartMarkerPosition();
  const Rect rectangle_box = StatesFixture::Box(rectangle);
  EXPECT_EQ(editor.KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kRight)),
            result::kDone);
  editor.SetModifiers(velmora::modifier::kCommand);
  EXPECT_EQ(editor.KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kDown)),
            result::kDone);
  editor.SetModifiers(0);
  // At this zoom one view pixel is one stage unit.
  EXPECT_EQ(arrow->GetStartMarkerPosition(), Point(arrow_start.x + 1, arrow_start.y - 5));
  EXPECT_EQ(StatesFixture::Box(rectangle).min,
            Point(rectangle_box.min.x + 1, rectangle_box.min.y - 5));

  // 4. The text joins the selection; Delete of the three is undone in one step.
  editor.SetModifiers(velmora::modifier::kCommand);
  EXPECT_EQ(editor.Click(on_text), result::kDone);
  editor.SetModifiers(0);
  ASSERT_EQ(f.context->selected_elements.size(), 3u);
  EXPECT_EQ(editor.KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kDelete)),
            result::kDone);
  EXPECT_TRUE(f.Document().empty());
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(editor.Undo(), result::kDone);
  EXPECT_EQ(f.Document().size(), 3u);
  EXPECT_EQ(editor.Redo(), result::kDone);
  EXPECT_TRUE(f.Document().empty());
  EXPECT_EQ(editor.Undo(), result::kDone);
  EXPECT_EQ(f.Document().size(), 3u);
  // Before it: the text raised when it joined the selection, and the move by 5.
  EXPECT_EQ(editor.Undo(), result::kDone);
  EXPECT_EQ(editor.Undo(), result::kDone);
  EXPECT_EQ(arrow->GetStartMarkerPosition(), Point(arrow_start.x + 1, arrow_start.y));
  EXPECT_EQ(editor.Redo(), result::kDone);
  EXPECT_EQ(editor.Redo(), result::kDone);
  EXPECT_EQ(f.Document().size(), 3u);

  // 5. Exporting during a selection ends it first: the renderer saves the document with
  // nothing on the front stage.
  EXPECT_EQ(editor.Click(on_arrow), result::kDone);
  EXPECT_FALSE(f.FrontStage().empty());
  ScenarioWriter writer;
  EXPECT_EQ(editor.WriteResultImage(&writer, true), result::kDone);
  EXPECT_EQ(f.editor_fixture->renderer->saves, 1);
  EXPECT_TRUE(f.FrontStage().empty());
  EXPECT_TRUE(f.CurrentIs<velmora::PrimaryState>());
  EXPECT_EQ(f.Document().size(), 3u);
}
