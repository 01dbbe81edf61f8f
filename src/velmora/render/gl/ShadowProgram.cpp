/*
 * Draws the shape of a texture in one colour: the colour comes from shadow_color and just the
 * alpha is read from the texture. Program builds the texts, and the members bind the names used in
 * them.
 */
#include "velmora/render/gl/ShadowProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace shadow_program_texts {

// With shadow_color alpha 0.5, a texel alpha of 0.6 gives 0.3. The layer sampler stays at its
// initial 0, texture unit 0.
constexpr char kFragmentText[] = R"(
uniform vec4 shadow_color;
uniform sampler2D layer;
varying vec2 v_tex_coord;
void main() {
  gl_FragColor = vec4(shadow_color.rgb, shadow_color.a * texture2D(layer, v_tex_coord).a);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace shadow_program_texts
}  // namespace

ShadowProgram::ShadowProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                             const std::shared_ptr<IOpenGL>& gl)
    : Program(shadow_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      shadow_color(this, "shadow_color") {}

void ShadowProgram::Delete() { DeleteWithMessage("[ShadowProgram] Release request received"); }

// The null failure message means that only IsReady tells the caller of a failed rebuild.
void ShadowProgram::Recreate() {
  RecreateWithMessages("[ShadowProgram] Recreate request received", nullptr);
}

}  // namespace velmora
