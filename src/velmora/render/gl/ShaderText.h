#pragma once

#include <array>
#include <cstddef>

namespace velmora {

// The texts of one program: a vertex text that compiles as GLSL 1.10 and GLSL ES 1.00 alike,
// the fragment text for a desktop compatibility context and the one for OpenGL ES.
struct ShaderTexts {
  const char* vertex = nullptr;
  const char* fragment = nullptr;
  const char* alternate_fragment = nullptr;
};

// What a GLSL ES fragment text needs before its body: the language version and a float
// precision (high where the GPU has it: pixel positions of large layers need it).
inline constexpr char kEsFragmentPreamble[] =
    "#version 100\n"
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

// The vertex text of the textured programs: model then stage matrix; the texture coordinate
// passed on as v_tex_coord.
inline constexpr char kTexturedVertexText[] = R"(
attribute vec4 position;
attribute vec2 tex_coord;
uniform mat4 stage;
uniform mat4 model;
varying vec2 v_tex_coord;
void main() {
  v_tex_coord = tex_coord;
  gl_Position = stage * model * position;
}
)";

// The vertex text of the flat programs: model then stage matrix.
inline constexpr char kPlainVertexText[] = R"(
attribute vec4 position;
uniform mat4 stage;
uniform mat4 model;
void main() {
  gl_Position = stage * model * position;
}
)";

// Two texts joined at compile time into one zero-terminated text.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> JoinShaderText(const char (&first)[A],
                                                     const char (&second)[B]) {
  std::array<char, A + B - 1> joined{};
  for (std::size_t i = 0; i + 1 < A; ++i) joined[i] = first[i];
  for (std::size_t i = 0; i < B; ++i) joined[A - 1 + i] = second[i];
  return joined;
}

}  // namespace velmora
