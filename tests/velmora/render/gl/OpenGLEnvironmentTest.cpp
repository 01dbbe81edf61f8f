#include <glad/gl.h>
#include <gtest/gtest.h>

#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/render/gl/OpenGLEnvironment.h"

namespace {

TEST(OpenGLEnvironment, TilesAreHalfTheTextureLimitAndAtLeast128) {
  auto gl = std::make_shared<velmora_test::RecordingOpenGL>();
  velmora::OpenGLEnvironment environment(gl);
  gl->integers[GL_MAX_TEXTURE_SIZE] = 16384;
  EXPECT_EQ(environment.GetMaxTileSize(), 8192u);
  gl->integers[GL_MAX_TEXTURE_SIZE] = 100;
  EXPECT_EQ(environment.GetMaxTileSize(), 128u);
  gl->integers[GL_MAX_RENDERBUFFER_SIZE] = 100;
  EXPECT_EQ(environment.GetMaxRenderbufferSize(), 256u);
  gl->integers[GL_MAX_RENDERBUFFER_SIZE] = 8192;
  EXPECT_EQ(environment.GetMaxRenderbufferSize(), 8192u);
}

}  // namespace
