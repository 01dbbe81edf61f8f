/*
 * Pairs the textured vertex text with a fragment text that multiplies only the alpha: 0.5 in the
 * colour and 0.5 in the texel give 0.25. The red, green and blue stay unmultiplied, so blending
 * has to apply the alpha.
 */
#include "velmora/render/gl/TextureSingleColorProgram.h"

namespace velmora {

namespace {
namespace texture_single_color_program_texts {

constexpr char kFragmentText[] = R"(
uniform vec4 color;
uniform sampler2D image;
varying vec2 v_tex_coord;
void main() {
  gl_FragColor = vec4(color.rgb, color.a * texture2D(image, v_tex_coord).a);
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace texture_single_color_program_texts
}  // namespace

TextureSingleColorProgram::TextureSingleColorProgram(
    const std::shared_ptr<IOpenGLContextRetriever>& retriever, const std::shared_ptr<IOpenGL>& gl)
    : SingleColorProgram(texture_single_color_program_texts::kTexts, retriever, gl) {}

}  // namespace velmora
