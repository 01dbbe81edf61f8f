#pragma once

#include <functional>

namespace velmora {

// The host's way to find a GL function of its current context by name (for a Qt host,
// QOpenGLContext::getProcAddress); answers null for a function it does not know.
using GLProcAddressLoader = std::function<void*(const char* name)>;

}  // namespace velmora
