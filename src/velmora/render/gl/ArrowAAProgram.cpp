#include "velmora/render/gl/ArrowAAProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace arrow_aa_program_texts {

constexpr char kVertexText[] = R"(
attribute vec4 position;
attribute vec2 tex_coord;
attribute vec2 gradient_position;
uniform mat4 stage;
uniform mat4 model;
varying vec2 v_tex_coord;
varying float v_gradient;
void main() {
  v_tex_coord = tex_coord;
  v_gradient = gradient_position.y;
  gl_Position = stage * model * position;
}
)";

constexpr char kFragmentText[] = R"(
uniform float lower_limit;
uniform float upper_limit;
uniform vec4 lower_color;
uniform vec4 upper_color;
uniform sampler2D aa_texture;
varying vec2 v_tex_coord;
varying float v_gradient;
void main() {
  vec4 color = mix(lower_color, upper_color, smoothstep(lower_limit, upper_limit, v_gradient));
  gl_FragColor = vec4(color.rgb, color.a * texture2D(aa_texture, v_tex_coord).a);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace arrow_aa_program_texts
}  // namespace

ArrowAAProgram::ArrowAAProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                               const std::shared_ptr<IOpenGL>& gl)
    : Program(arrow_aa_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      gradient_position(this, "gradient_position", 2, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      lower_limit(this, "lower_limit"),
      upper_limit(this, "upper_limit"),
      lower_color(this, "lower_color"),
      upper_color(this, "upper_color") {}

void ArrowAAProgram::Delete() { DeleteWithMessage("[ArrowAAProgram] Delete request received"); }

void ArrowAAProgram::Recreate() {
  RecreateWithMessages(nullptr, "[ArrowAA] Arrow AA program not recreated");
}

}  // namespace velmora
