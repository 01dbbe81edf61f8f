/*
 * Draws a texture's alpha in one colour after raising its middle values, so that thin edges show.
 * Building, rebuilding and deleting are left to Program, with no messages of its own.
 */
#include "velmora/render/gl/ShadowTextProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace shadow_text_program_texts {

// smoothstep makes alpha 0.5 and above count as 1, while 0.25 gives 0.5 and 0.4 about 0.9. The
// curve has no hard step, so edges stay smooth.
constexpr char kFragmentText[] = R"(
uniform vec4 shadow_color;
uniform sampler2D layer;
varying vec2 v_tex_coord;
void main() {
  float coverage = smoothstep(0.0, 0.5, texture2D(layer, v_tex_coord).a);
  gl_FragColor = vec4(shadow_color.rgb, shadow_color.a * coverage);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace shadow_text_program_texts
}  // namespace

ShadowTextProgram::ShadowTextProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                                     const std::shared_ptr<IOpenGL>& gl)
    : Program(shadow_text_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      shadow_color(this, "shadow_color") {}

void ShadowTextProgram::Delete() { DeleteWithMessage(nullptr); }

void ShadowTextProgram::Recreate() { RecreateWithMessages(nullptr, nullptr); }

}  // namespace velmora
