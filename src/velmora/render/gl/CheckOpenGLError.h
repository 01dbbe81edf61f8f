#pragma once

namespace velmora {

// Reads one pending GL error flag and logs it as critical with the name of the call that raised
// it: "OpenGL error. Source: <source>, error code 0x<hex>". Further flags stay pending for the
// next check.
void CheckOpenGLError(const char* source);

}  // namespace velmora
