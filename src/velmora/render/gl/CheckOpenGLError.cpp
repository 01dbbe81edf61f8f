#include "velmora/render/gl/CheckOpenGLError.h"

#include <glad/gl.h>

#include <cstdio>
#include <string>

#include "velmora/Log.h"

namespace velmora {

void CheckOpenGLError(const char* source) {
  const GLenum code = glGetError();
  if (code == GL_NO_ERROR) return;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
  LogCritical(std::string("OpenGL error. Source: ") + source + ", error code 0x" + hex);
}

}  // namespace velmora
