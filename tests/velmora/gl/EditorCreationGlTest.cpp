#include <gtest/gtest.h>

#include <string>

#include "velmora/doubles/ManualTimer.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/gl/EditorGlTest.h"
#include "velmora/gl/HostFramebuffer.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/render/IRenderer.h"

namespace {

using velmora::Size;
using velmora_test::Coordinates;
using velmora_test::MemoryImage;

class EditorCreationGlTest : public velmora_test::EditorGlTest {
 protected:
  int CreationLines() {
    int lines = 0;
    for (const auto& line : logger->information) {
      if (line.rfind("Editor created", 0) == 0) ++lines;
    }
    return lines;
  }
};

TEST_P(EditorCreationGlTest, AnEditorOverAGeneratedImageIsReadyAndLogsItsVersionOnce) {
  MemoryImage image(800, 600, Coordinates);
  auto editor = Create(image, Size(400, 300));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(CreationLines(), 1);
  EXPECT_TRUE(logger->HasInformation(
      "Editor created. Version: 1.3.10 (Orvane)\nvelmora, the image editing engine of Tavrilen"));
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
  EXPECT_EQ(editor->GetTool(), velmora::Tool::kArrow);
  EXPECT_EQ(states->initial_tool, velmora::Tool::kArrow);
  EXPECT_EQ(editor->Render(), velmora::result::kDone);
  EXPECT_FALSE(Context().renderer->IsChanged());
  // The parts are wired: a window change reaches the renderer through the positioning.
  EXPECT_EQ(editor->ResizeWindow(Size(300, 200)), velmora::result::kDone);
  EXPECT_TRUE(Context().renderer->IsChanged());
  EXPECT_EQ(editor->Render(), velmora::result::kDone);
  EXPECT_FALSE(Context().renderer->IsChanged());
}

TEST_P(EditorCreationGlTest, AMissingPartIsNamedAndNoEditorIsHandedOut) {
  states->skip_primary = true;
  MemoryImage image(40, 30, Coordinates);
  EXPECT_EQ(Create(image, Size(64, 64)), nullptr);
  EXPECT_EQ(logger->critical,
            (std::vector<std::string>{"[StatesSwitcher::Init] initial_state is nullptr",
                                      "[EditorContext] primary_state is nullptr",
                                      "[Editor] context_ is not ready",
                                      "[EditorFactory] editor is nullptr or not ready"}));
  EXPECT_EQ(CreationLines(), 0);
}

TEST_P(EditorCreationGlTest, WithoutFontsTheRendererIsNotReady) {
  fonts = std::make_shared<velmora::FontChain>();
  MemoryImage image(40, 30, Coordinates);
  EXPECT_EQ(Create(image, Size(64, 64)), nullptr);
  EXPECT_TRUE(logger->HasCritical("[OpenGLRendererContext] font_chain is nullptr or not ready"));
  EXPECT_TRUE(logger->HasCritical("[EditorFactory] editor is nullptr or not ready"));
}

TEST_P(EditorCreationGlTest, AnImageWhoseRowsAreShorterThanItsPixelsIsRefused) {
  MemoryImage image(40, 30, Coordinates, 159);
  EXPECT_EQ(Create(image, Size(64, 64)), nullptr);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{"[EditorFactory] Image stride 159 is below width x 4 (160): "
                                     "refused"});
  EXPECT_EQ(MakeFactory(Size(64, 64))->CreateEditor(nullptr), nullptr);
  EXPECT_TRUE(logger->HasCritical("[EditorFactory] image is nullptr"));
}

TEST_P(EditorCreationGlTest, ReleasingTheEditorCancelsItsTimersAtOnce) {
  MemoryImage image(40, 30, Coordinates);
  auto editor = Create(image, Size(64, 64));
  ASSERT_NE(editor, nullptr);
  // A selection frame starts the shared dash timer through the editor's collector.
  auto frame = Context().visuals_factory->CreateSelectionFrame(0, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(events->timers.size(), 1u);
  auto timer = events->timers.front().lock();
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(timer->running);
  editor.reset();
  EXPECT_FALSE(timer->running);
  // A host that ticks anyway reaches nothing that is gone.
  timer->running = true;
  timer->Tick();
  frame.reset();
  timer->Tick();
}

TEST_P(EditorCreationGlTest, OneFactoryMakesIndependentEditors) {
  MemoryImage first_image(40, 30, Coordinates);
  MemoryImage second_image(20, 10, Coordinates);
  auto factory = MakeFactory(Size(64, 64));
  auto first = factory->CreateEditor(&first_image);
  auto second = factory->CreateEditor(&second_image);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(CreationLines(), 2);
}

TEST_P(EditorCreationGlTest, AFrameShowsTheImageOverTheCheckerboardAndTheResizeFrameDoesNot) {
  // One colour, smaller than the window: it is shown from the window's corner, the
  // checkerboard beside it.
  MemoryImage image(30, 20, [](std::uint32_t, std::uint32_t) { return 0x20C04AFFu; });
  auto editor = Create(image, Size(64, 48));
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->Render(), velmora::result::kDone);
  const velmora_test::Rgba green{0x20, 0xC0, 0x4A, 0xFF};
  EXPECT_EQ(window_framebuffer->ReadPixel(5, 5), green);
  const velmora_test::Rgba outside = window_framebuffer->ReadPixel(50, 40);
  EXPECT_NE(outside, green);
  EXPECT_EQ(outside[3], 255);

  Context().renderer->UseResizeScenario();
  ASSERT_EQ(editor->Render(), velmora::result::kDone);
  EXPECT_NE(window_framebuffer->ReadPixel(5, 5), green);
  EXPECT_EQ(window_framebuffer->ReadPixel(50, 40), outside);
  Context().renderer->UseNormalScenario();
  ASSERT_EQ(editor->Render(), velmora::result::kDone);
  EXPECT_EQ(window_framebuffer->ReadPixel(5, 5), green);
}

VELMORA_ON_BOTH_CONTEXTS(EditorCreationGlTest);

}  // namespace
