#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmora/Velmora.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/gl/EglContext.h"
#include "velmora/gl/GlTest.h"
#include "velmora/gl/HostFramebuffer.h"

namespace {

using velmora::CreationFailure;
using velmora_test::Coordinates;
using velmora_test::MemoryImage;

// Editors made through the engine's one public header, as the host makes them: the host's
// framebuffer, events handler and font bytes, and the engine's own editing states.
class HostCreationGlTest : public velmora_test::GlTest {
 protected:
  velmora::HostParameters Parameters(const velmora::Size& window) {
    velmora::HostParameters parameters;
    parameters.gl_loader = velmora_test::EglContext::Loader();
    parameters.framebuffer = std::make_shared<velmora_test::HostFramebuffer>(gl, window);
    parameters.events_handler = handler;
    parameters.window_size = window;
    parameters.tool = velmora::Tool::kRectangle;
    font = velmora_test::ReadFontFile(velmora_test::kDejaVuSans);
    parameters.fonts = {{font.data(), font.size()}};
    return parameters;
  }

  std::vector<char> font;
};

TEST_P(HostCreationGlTest, AnEditorWithTheEnginesOwnStatesDrawsTheChosenTool) {
  MemoryImage image(200, 150, Coordinates);
  const velmora::Size window(200, 150);
  velmora::CreatedEditor created = velmora::CreateEditor(Parameters(window), &image);
  ASSERT_NE(created.editor, nullptr);
  EXPECT_EQ(created.failure, CreationFailure::kNone);
  velmora::IEditor& editor = *created.editor;
  EXPECT_EQ(editor.GetTool(), velmora::Tool::kRectangle);
  // The engine's own states draw: a dragged rectangle is one undo step.
  EXPECT_EQ(editor.Fit(), velmora::result::kDone);
  editor.BeginDrag({40, 40});
  editor.Drag({120, 100});
  editor.EndDrag({120, 100});
  EXPECT_EQ(editor.GetUndoRedoState().can_undo, 1u);
  EXPECT_EQ(editor.SetTool(velmora::Tool::kText), velmora::result::kDone);
  EXPECT_EQ(editor.GetTool(), velmora::Tool::kText);
  EXPECT_EQ(editor.Undo(), velmora::result::kDone);
  EXPECT_EQ(editor.GetUndoRedoState().can_undo, 0u);
}

TEST_P(HostCreationGlTest, AToolOutsideTheToolsIsRefusedAndTheToolStays) {
  MemoryImage image(40, 30, Coordinates);
  velmora::CreatedEditor created = velmora::CreateEditor(Parameters(velmora::Size(64, 64)), &image);
  ASSERT_NE(created.editor, nullptr);
  EXPECT_EQ(created.editor->SetTool(static_cast<velmora::Tool>(9)), velmora::result::kBadArgument);
  EXPECT_EQ(created.editor->GetTool(), velmora::Tool::kRectangle);
  EXPECT_TRUE(logger->HasCritical("[Editor::SetTool] Unknown tool 9"));
}

TEST_P(HostCreationGlTest, EachFailureIsNamedAndTheReplacedEditorStaysUntilTheNewOneIsMade) {
  MemoryImage image(40, 30, Coordinates);
  const velmora::Size window(64, 64);
  std::shared_ptr<velmora::IEditor> current = velmora::CreateEditor(Parameters(window), &image).editor;
  ASSERT_NE(current, nullptr);
  const std::weak_ptr<velmora::IEditor> first = current;

  // No font that loads: the host's editor is kept.
  velmora::HostParameters unreadable = Parameters(window);
  const char garbage[] = "not a font";
  unreadable.fonts = {{garbage, sizeof garbage}, {nullptr, 0}};
  velmora::CreatedEditor refused = velmora::CreateEditor(unreadable, &image, &current);
  EXPECT_EQ(refused.editor, nullptr);
  EXPECT_EQ(refused.failure, CreationFailure::kFonts);
  EXPECT_EQ(current, first.lock());
  EXPECT_TRUE(logger->HasCritical("[CreateEditor] None of the fonts could be read"));

  // No image: the drawing and fonts were ready, so the old editor went first.
  velmora::CreatedEditor missing = velmora::CreateEditor(Parameters(window), nullptr, &current);
  EXPECT_EQ(missing.editor, nullptr);
  EXPECT_EQ(missing.failure, CreationFailure::kEditor);
  EXPECT_EQ(current, nullptr);
  EXPECT_TRUE(first.expired());

  // With every part there the editor comes whole.
  velmora::CreatedEditor made = velmora::CreateEditor(Parameters(window), &image, &current);
  EXPECT_NE(made.editor, nullptr);
  EXPECT_EQ(made.failure, CreationFailure::kNone);
}

VELMORA_ON_BOTH_CONTEXTS(HostCreationGlTest);

}  // namespace
