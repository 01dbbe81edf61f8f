#include "velmora/render/gl/DashedHorizontalProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace dashed_horizontal_program_texts {

constexpr char kVertexText[] = R"(
attribute vec4 position;
uniform mat4 stage;
uniform mat4 model;
varying float v_along;
void main() {
  v_along = position.x;
  gl_Position = stage * model * position;
}
)";

constexpr char kFragmentText[] = R"(
uniform float dash_length;
uniform float x_base;
varying float v_along;
void main() {
  float phase = mod(v_along - x_base, 2.0 * dash_length);
  gl_FragColor = phase < dash_length ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(1.0);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace dashed_horizontal_program_texts
}  // namespace

DashedHorizontalProgram::DashedHorizontalProgram(
    const std::shared_ptr<IOpenGLContextRetriever>& retriever, const std::shared_ptr<IOpenGL>& gl)
    : Program(dashed_horizontal_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      dash_length(this, "dash_length"),
      x_base(this, "x_base") {}

void DashedHorizontalProgram::Delete() {
  DeleteWithMessage("[DashedHorizontalProgram] Delete request received");
}

void DashedHorizontalProgram::Recreate() {
  RecreateWithMessages("[DashedHorizontalProgram] Recreate request received",
                       "[DashedHorizontalProgram] Program not recreated");
}

}  // namespace velmora
