#include "velmora/render/gl/DashedVerticalProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace dashed_vertical_program_texts {

constexpr char kVertexText[] = R"(
attribute vec4 position;
uniform mat4 stage;
uniform mat4 model;
varying float v_along;
void main() {
  v_along = position.y;
  gl_Position = stage * model * position;
}
)";

constexpr char kFragmentText[] = R"(
uniform float dash_length;
uniform float y_base;
varying float v_along;
void main() {
  float phase = mod(y_base - v_along, 2.0 * dash_length);
  gl_FragColor = phase < dash_length ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(1.0);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace dashed_vertical_program_texts
}  // namespace

DashedVerticalProgram::DashedVerticalProgram(
    const std::shared_ptr<IOpenGLContextRetriever>& retriever, const std::shared_ptr<IOpenGL>& gl)
    : Program(dashed_vertical_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      dash_length(this, "dash_length"),
      y_base(this, "y_base") {}

void DashedVerticalProgram::Delete() {
  DeleteWithMessage("[DashedVerticalProgram] Delete request received");
}

void DashedVerticalProgram::Recreate() {
  RecreateWithMessages("[DashedVerticalProgram] Recreate request received",
                       "[DashedVerticalProgram] Program not recreated");
}

}  // namespace velmora
