#include "velmora/gl/GlTest.h"

#include <glad/gl.h>

#include "velmora/editing/EventsCollector.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/StandardOpenGL.h"

namespace velmora_test {

void GlTest::SetUp() {
  context = EglContext::Shared(GetParam());
  ASSERT_NE(context, nullptr) << "no " << ContextName(GetParam()) << " EGL context";
  ASSERT_TRUE(context->MakeCurrent());
  gl = velmora::StandardOpenGL::Create(EglContext::Loader());
  ASSERT_NE(gl, nullptr);
  host = std::make_shared<HostFramebuffer>(gl, velmora::Size(64, 64));
  handler = std::make_shared<ContextEventsHandler>(context);
}

void GlTest::TearDown() {
  host.reset();
  // Every test leaves the GL without a pending error.
  if (gl) {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

std::shared_ptr<velmora::OpenGLManager> GlTest::MakeManager() {
  auto collector = std::make_shared<velmora::EventsCollector>(handler);
  return std::make_shared<velmora::OpenGLManager>(std::make_shared<velmora::OpenGLEnvironment>(gl),
                                                  collector, gl);
}

std::string ContextParamName(const testing::TestParamInfo<ContextKind>& info) {
  return ContextName(info.param);
}

}  // namespace velmora_test
