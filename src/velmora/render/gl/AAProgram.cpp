#include "velmora/render/gl/AAProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace aa_program_texts {

constexpr char kFragmentText[] = R"(
uniform vec4 color;
uniform sampler2D aa_texture;
varying vec2 v_tex_coord;
void main() {
  gl_FragColor = vec4(color.rgb, color.a * texture2D(aa_texture, v_tex_coord).a);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace aa_program_texts
}  // namespace

AAProgram::AAProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                     const std::shared_ptr<IOpenGL>& gl)
    : Program(aa_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      color(this, "color") {}

void AAProgram::Delete() { DeleteWithMessage("[AAProgram] Delete request received"); }

void AAProgram::Recreate() {
  RecreateWithMessages("[AAProgram] Restore after context lost received",
                       "[AA] AA program not recreated");
}

}  // namespace velmora
