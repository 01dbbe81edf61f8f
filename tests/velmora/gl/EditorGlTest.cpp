#include "velmora/gl/EditorGlTest.h"

#include "velmora/doubles/TestFonts.h"
#include "velmora/render/gl/ActivationFactory.h"

namespace velmora_test {

void EditorGlTest::SetUp() {
  GlTest::SetUp();
  if (HasFatalFailure()) return;
  fonts = std::make_shared<velmora::FontChain>();
  ASSERT_TRUE(fonts->AddFontFromFile(kDejaVuSans));
  events = std::make_shared<RecordingEventsHandler>();
  states = std::make_shared<TestStatesMaker>();
}

void EditorGlTest::TearDown() {
  activation.reset();
  window_framebuffer.reset();
  GlTest::TearDown();
}

std::unique_ptr<velmora::EditorFactory> EditorGlTest::MakeFactory(const velmora::Size& window) {
  window_framebuffer = std::make_shared<HostFramebuffer>(gl, window);
  velmora::ActivationFactory activations(EglContext::Loader(), 0, window_framebuffer, events);
  activation = activations.CreateActivation();
  return std::make_unique<velmora::EditorFactory>(
      activation, window, velmora::EditorProperties(),
      velmora::Tool::kArrow, velmora::ModifierBindings(),
      velmora::TimerIntervals(), fonts, nullptr, states);
}

std::shared_ptr<velmora::IEditor> EditorGlTest::Create(velmora::IImage& image,
                                                       const velmora::Size& window) {
  return MakeFactory(window)->CreateEditor(&image);
}

}  // namespace velmora_test
