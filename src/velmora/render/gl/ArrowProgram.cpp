#include "velmora/render/gl/ArrowProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace arrow_program_texts {

constexpr char kVertexText[] = R"(
attribute vec4 position;
attribute vec2 gradient_position;
uniform mat4 stage;
uniform mat4 model;
varying float v_gradient;
void main() {
  v_gradient = gradient_position.y;
  gl_Position = stage * model * position;
}
)";

constexpr char kFragmentText[] = R"(
uniform float lower_limit;
uniform float upper_limit;
uniform vec4 lower_color;
uniform vec4 upper_color;
varying float v_gradient;
void main() {
  gl_FragColor = mix(lower_color, upper_color, smoothstep(lower_limit, upper_limit, v_gradient));
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace arrow_program_texts
}  // namespace

ArrowProgram::ArrowProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                           const std::shared_ptr<IOpenGL>& gl)
    : Program(arrow_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      gradient_position(this, "gradient_position", 2, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      lower_limit(this, "lower_limit"),
      upper_limit(this, "upper_limit"),
      lower_color(this, "lower_color"),
      upper_color(this, "upper_color") {}

void ArrowProgram::Delete() { DeleteWithMessage("[ArrowProgram] Delete request received"); }

void ArrowProgram::Recreate() {
  RecreateWithMessages("[ArrowProgram] Recreate request received",
                       "[ArrowProgram] Arrow program not recreated");
}

}  // namespace velmora
