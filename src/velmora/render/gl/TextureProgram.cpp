/*
 * Supplies the shader texts and the named shader variables of a program that writes the sampled
 * texel unchanged; building, deleting and recreating go through the Program base.
 */
#include "velmora/render/gl/TextureProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace texture_program_texts {

// GLSL links varyings by name, so v_tex_coord must be spelt as in the vertex text.
constexpr char kFragmentText[] = R"(
uniform sampler2D image;
varying vec2 v_tex_coord;
void main() {
  gl_FragColor = texture2D(image, v_tex_coord);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

// data() is a constant expression here because the joined text is a namespace-scope constant, not
// a temporary.
constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace texture_program_texts
}  // namespace

TextureProgram::TextureProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                               const std::shared_ptr<IOpenGL>& gl)
    : Program(texture_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model") {}

void TextureProgram::Delete() { DeleteWithMessage("[TextureProgram] Delete request received"); }

void TextureProgram::Recreate() {
  RecreateWithMessages("[TextureProgram] Recreate request received",
                       "[TextureProgram] Texture program not recreated");
}

}  // namespace velmora
