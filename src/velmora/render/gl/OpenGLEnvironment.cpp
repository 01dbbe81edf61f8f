/*
 * Reports GL size limits, with a floor that keeps them usable when the query gives nothing.
 */
#include "velmora/render/gl/OpenGLEnvironment.h"

#include <glad/gl.h>

namespace velmora {

OpenGLEnvironment::OpenGLEnvironment(const std::shared_ptr<IOpenGL>& gl) : gl_(gl) {}

// Half the texture limit: 16384 gives 8192, and the floor of 256 gives 128.
std::uint32_t OpenGLEnvironment::GetMaxTileSize() const {
  return QueryAtLeast256(GL_MAX_TEXTURE_SIZE) / 2;
}

std::uint32_t OpenGLEnvironment::GetMaxRenderbufferSize() const {
  return QueryAtLeast256(GL_MAX_RENDERBUFFER_SIZE);
}

std::uint32_t OpenGLEnvironment::QueryAtLeast256(GLenum name) const {
  // Starting from 0 makes a missing interface or a failed query end at 256.
  GLint value = 0;
  if (gl_) gl_->GetIntegerv(name, &value);
  return value < 256 ? 256u : static_cast<std::uint32_t>(value);
}

}  // namespace velmora
