#include <gtest/gtest.h>

#include <vector>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/editing/ViewingStatesMaker.h"
#include "velmora/gl/EditorGlTest.h"
#include "velmora/gl/HostFramebuffer.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/MemoryImageWriter.h"

namespace {

using velmora::Size;
using velmora_test::Coordinates;
using velmora_test::MemoryImage;
namespace result = velmora::result;

// Editors whose every state is a viewing state, made as the host makes them.
class ViewingStatesGlTest : public velmora_test::EditorGlTest {
 protected:
  std::shared_ptr<velmora::IEditor> CreateViewer(velmora::IImage& image, const Size& window) {
    window_framebuffer = std::make_shared<velmora_test::HostFramebuffer>(gl, window);
    velmora::ActivationFactory activations(velmora_test::EglContext::Loader(), 0,
                                           window_framebuffer, events);
    activation = activations.CreateActivation();
    velmora::EditorFactory factory(activation, window, velmora::EditorProperties(),
                                   velmora::Tool::kArrow,
                                   velmora::ModifierBindings(), velmora::TimerIntervals(), fonts,
                                   nullptr, std::make_shared<velmora::ViewingStatesMaker>());
    return factory.CreateEditor(&image);
  }

  static std::vector<std::uint8_t> Bytes(const velmora::MemoryImageWriter& writer) {
    return {writer.GetData(), writer.GetData() + writer.GetStride() * writer.GetHeight()};
  }
};

TEST_P(ViewingStatesGlTest, TheImageIsShownAndExportedUnchangedWhateverTheMouseDoes) {
  MemoryImage image(320, 200, Coordinates);
  auto editor = CreateViewer(image, Size(400, 300));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetTool(), velmora::Tool::kArrow);
  EXPECT_EQ(editor->Render(), result::kDone);

  // Editing input is refused, and leaves nothing to undo.
  EXPECT_EQ(editor->BeginDrag({10, 10}), result::kNotAvailable);
  EXPECT_EQ(editor->Drag({100, 100}), result::kNotAvailable);
  EXPECT_EQ(editor->EndDrag({100, 100}), result::kNotAvailable);
  EXPECT_EQ(editor->Click({50, 50}), result::kNotAvailable);
  EXPECT_EQ(editor->TextTyped(U'é'), result::kNotAvailable);
  EXPECT_EQ(editor->Undo(), result::kNothingToDo);
  EXPECT_EQ(editor->StartCrop(), result::kNotAvailable);

  velmora::MemoryImageWriter writer;
  EXPECT_EQ(editor->WriteResultImage(&writer, false), result::kDone);
  ASSERT_TRUE(writer.IsReady());
  EXPECT_EQ(writer.GetWidth(), 320u);
  EXPECT_EQ(writer.GetHeight(), 200u);
  const std::vector<std::uint8_t> expected(image.GetData(),
                                           image.GetData() + image.GetStride() * 200);
  EXPECT_TRUE(Bytes(writer) == expected);
}

TEST_P(ViewingStatesGlTest, TheViewFitsZoomsAndScrolls) {
  MemoryImage image(800, 600, Coordinates);
  auto editor = CreateViewer(image, Size(400, 300));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Fit(), result::kDone);
  velmora::Measures fitted = editor->GetMeasures();
  EXPECT_EQ(fitted.content_size, Size(400, 300));
  EXPECT_EQ(fitted.horizontal_scroll, 0);

  EXPECT_EQ(editor->ZoomOriginal(), result::kDone);
  velmora::Measures original = editor->GetMeasures();
  EXPECT_EQ(original.content_size, Size(800, 600));
  EXPECT_EQ(original.horizontal_scroll, 1);
  EXPECT_EQ(original.vertical_scroll, 1);

  EXPECT_LT(editor->ScrollX(0), 16u);
  EXPECT_LT(editor->ScrollY(0), 16u);
  EXPECT_NE(editor->GetMeasures(), original);
  EXPECT_EQ(editor->Render(), result::kDone);
}

VELMORA_ON_BOTH_CONTEXTS(ViewingStatesGlTest);

}  // namespace
