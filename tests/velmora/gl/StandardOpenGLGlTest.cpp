#include <glad/gl.h>

#include "velmora/gl/GlTest.h"
#include "velmora/render/gl/StandardOpenGL.h"

namespace {

using velmora_test::ContextKind;
using velmora_test::EglContext;

class StandardOpenGLGlTest : public velmora_test::GlTest {};

TEST_P(StandardOpenGLGlTest, AlternateShaderTextsOnlyOnOpenGLES) {
  EXPECT_EQ(gl->UsesAlternateShaderTexts(), GetParam() == ContextKind::kEmbedded);
}

TEST_P(StandardOpenGLGlTest, AnErrorIsLoggedOnceWithTheCallsName) {
  gl->BindTexture(0x1234, 1);  // GL_INVALID_ENUM
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{"OpenGL error. Source: glBindTexture, error code 0x500"});
  gl->BindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(logger->critical.size(), 1u);
}

TEST_P(StandardOpenGLGlTest, MisspelledSourcesAreKept) {
  gl->BlendFuncSeparate(0x1234, GL_ZERO, GL_ONE, GL_ZERO);
  GLuint texture = 0;
  gl->GenTextures(1, &texture);
  // A texture name is no program: GL_INVALID_VALUE.
  EXPECT_EQ(gl->GetUniformLocation(texture, "stage"), -1);
  gl->DeleteTextures(1, &texture);
  gl->BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl->RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 4, 4);  // no renderbuffer bound
  EXPECT_EQ(
      logger->critical,
      (std::vector<std::string>{"OpenGL error. Source: glBlenFuncSeparate, error code 0x500",
                                "OpenGL error. Source: glGetUnformLocation, error code 0x501",
                                "OpenGL error. Source: glRenderBufferStorage, error code 0x502"}));
}

TEST_P(StandardOpenGLGlTest, ACallThatFailsReturnsWhatGLGave) {
  EXPECT_EQ(gl->CreateShader(0x1234), 0u);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{"OpenGL error. Source: glCreateShader, error code 0x500"});
}

TEST_P(StandardOpenGLGlTest, GetErrorAnswersTheFirstFlagAndLogsNone) {
  gl->BindTexture(0x1234, 1);
  logger->critical.clear();
  glBindTexture(0x1234, 1);  // past the wrapper: the flag stays pending
  EXPECT_EQ(gl->GetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_TRUE(logger->critical.empty());
}

TEST_P(StandardOpenGLGlTest, WithoutACurrentContextNothingIsLoaded) {
  EglContext::ReleaseCurrent();
  EXPECT_EQ(velmora::StandardOpenGL::Create(EglContext::Loader()), nullptr);
  EXPECT_TRUE(logger->HasCritical("[StandardOpenGL] No current OpenGL context"));
  ASSERT_TRUE(context->MakeCurrent());
}

TEST_P(StandardOpenGLGlTest, AHostWithoutOneOfTheFunctionsGetsNoEngineGL) {
  const auto host_loader = EglContext::Loader();
  auto loader = [&](const char* name) -> void* {
    return std::string(name) == "glBlendColor" ? nullptr : host_loader(name);
  };
  EXPECT_EQ(velmora::StandardOpenGL::Create(loader), nullptr);
  EXPECT_TRUE(logger->HasCritical("[StandardOpenGL] The host's OpenGL has no glBlendColor"));
  // The engine's GL of this test works again once loaded from the full loader.
  ASSERT_NE(velmora::StandardOpenGL::Create(host_loader), nullptr);
}

VELMORA_ON_BOTH_CONTEXTS(StandardOpenGLGlTest);

}  // namespace
