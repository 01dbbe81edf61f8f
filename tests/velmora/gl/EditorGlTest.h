#pragma once

#include <memory>

#include "velmora/IEditor.h"
#include "velmora/Size.h"
#include "velmora/doubles/RecordingEventsHandler.h"
#include "velmora/doubles/TestStatesMaker.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/EditorFactory.h"
#include "velmora/gl/GlTest.h"
#include "velmora/render/gl/IActivation.h"
#include "velmora/text/FontChain.h"

namespace velmora_test {

// Editors made the way a host makes them: an activation over a window-sized host framebuffer,
// the default editor font, and an editor factory whose states are the test's recording states
// (the primary one exports through the renderer).
class EditorGlTest : public GlTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A factory drawing into a new host framebuffer of the window's size.
  std::unique_ptr<velmora::EditorFactory> MakeFactory(const velmora::Size& window);
  // An editor over the image; empty when the factory refused it.
  std::shared_ptr<velmora::IEditor> Create(velmora::IImage& image, const velmora::Size& window);
  // The last editor's context, while it lives.
  velmora::EditorContext& Context() { return *states->context; }

  std::shared_ptr<velmora::FontChain> fonts;
  std::shared_ptr<RecordingEventsHandler> events;
  std::shared_ptr<TestStatesMaker> states;
  std::shared_ptr<HostFramebuffer> window_framebuffer;
  std::shared_ptr<velmora::IActivation> activation;
};

}  // namespace velmora_test
