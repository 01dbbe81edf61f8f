#include "velmora/render/gl/CheckersProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace checkers_program_texts {

constexpr char kVertexText[] = R"(
attribute vec4 position;
uniform mat4 stage;
varying vec2 v_position;
void main() {
  v_position = position.xy;
  gl_Position = stage * position;
}
)";

constexpr char kFragmentText[] = R"(
uniform float checkers_size;
varying vec2 v_position;
void main() {
  vec2 cell = floor(v_position / checkers_size);
  float dark = mod(cell.x + cell.y, 2.0);
  gl_FragColor = vec4(mix(vec3(1.0), vec3(0.8), dark), 1.0);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace checkers_program_texts
}  // namespace

CheckersProgram::CheckersProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                                 const std::shared_ptr<IOpenGL>& gl)
    : Program(checkers_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      stage(this, "stage"),
      checkers_size(this, "checkers_size") {}

void CheckersProgram::Delete() { DeleteWithMessage(nullptr); }

void CheckersProgram::Recreate() {
  RecreateWithMessages("[CheckersProgram] Recreate request received",
                       "[CheckersProgram] Checkers program not recreated");
}

}  // namespace velmora
