/*
 * Pairs the textured vertex text with a fragment text that writes the uniform colour and samples
 * no image, so the image's alpha can't cut holes in the quad; setup is left to the
 * SingleColorProgram base.
 */
#include "velmora/render/gl/TextureSingleColorDraftProgram.h"

namespace velmora {

namespace {
namespace texture_single_color_draft_program_texts {

constexpr char kFragmentText[] = R"(
uniform vec4 color;
void main() {
  gl_FragColor = color;
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace texture_single_color_draft_program_texts
}  // namespace

TextureSingleColorDraftProgram::TextureSingleColorDraftProgram(
    const std::shared_ptr<IOpenGLContextRetriever>& retriever, const std::shared_ptr<IOpenGL>& gl)
    : SingleColorProgram(texture_single_color_draft_program_texts::kTexts, retriever, gl) {}

}  // namespace velmora
