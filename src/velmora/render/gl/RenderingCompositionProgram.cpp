/*
 * Draws a texture with its alpha scaled by a uniform, leaving its colour as it is. Program
 * compiles the texts before the members below are constructed; the attributes then register
 * themselves for the reset in Recreate.
 */
#include "velmora/render/gl/RenderingCompositionProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace rendering_composition_program_texts {

// A texel alpha of 0.8 with alpha 0.5 gives 0.4. No member sets layer, so it keeps its initial 0
// and reads texture unit 0.
constexpr char kFragmentText[] = R"(
uniform float alpha;
uniform sampler2D layer;
varying vec2 v_tex_coord;
void main() {
  vec4 texel = texture2D(layer, v_tex_coord);
  gl_FragColor = vec4(texel.rgb, texel.a * alpha);
}
)";

// The preamble goes first, since GLSL wants #version ahead of the code.
constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace rendering_composition_program_texts
}  // namespace

RenderingCompositionProgram::RenderingCompositionProgram(
    const std::shared_ptr<IOpenGLContextRetriever>& retriever, const std::shared_ptr<IOpenGL>& gl)
    : Program(rendering_composition_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      stage(this, "stage"),
      model(this, "model"),
      alpha(this, "alpha") {}

void RenderingCompositionProgram::Delete() {
  DeleteWithMessage("[RenderingCompositionProgram] Delete request received");
}

void RenderingCompositionProgram::Recreate() {
  RecreateWithMessages(nullptr,
                       "[RenderingCompositionProgram] Rendering composition program not recreated");
}

}  // namespace velmora
