#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/gl/ContextEventsHandler.h"
#include "velmora/gl/EglContext.h"
#include "velmora/gl/HostFramebuffer.h"
#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/OpenGLManager.h"

namespace velmora_test {

// A test that runs once on a desktop compatibility context and once on OpenGL ES 3: the shared
// context of its kind is current, the engine's GL is loaded through eglGetProcAddress, the
// engine's messages are recorded, and a 64 x 64 host framebuffer exists.
class GlTest : public testing::TestWithParam<ContextKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An OpenGL manager as an activation makes it, reaching the context through handler.
  std::shared_ptr<velmora::OpenGLManager> MakeManager();

  EglContext* context = nullptr;
  std::shared_ptr<velmora::IOpenGL> gl;
  ScopedLogger logger;
  std::shared_ptr<HostFramebuffer> host;
  std::shared_ptr<ContextEventsHandler> handler;
};

// Parameter names for the two kinds.
std::string ContextParamName(const testing::TestParamInfo<ContextKind>& info);

#define VELMORA_ON_BOTH_CONTEXTS(suite)                                                           \
  INSTANTIATE_TEST_SUITE_P(                                                                       \
      Contexts, suite,                                                                            \
      testing::Values(velmora_test::ContextKind::kDesktop, velmora_test::ContextKind::kEmbedded), \
      velmora_test::ContextParamName)

}  // namespace velmora_test
