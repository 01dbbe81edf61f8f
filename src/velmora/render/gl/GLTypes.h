#pragma once

#include <cstdint>

namespace velmora {

// The GL scalar types under their GL names, so that the engine's headers need no GL header.
// They are the very types the GL headers declare on this platform.
using GLenum = std::uint32_t;
using GLuint = std::uint32_t;
using GLint = std::int32_t;
using GLsizei = std::int32_t;
using GLfloat = float;
using GLboolean = std::uint8_t;
using GLbitfield = std::uint32_t;
using GLchar = char;

}  // namespace velmora
