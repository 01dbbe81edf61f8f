#include "velmora/render/gl/TextGlyphProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace text_glyph_program_texts {

constexpr char kFragmentText[] = R"(
uniform float is_draft;
uniform vec4 color;
uniform sampler2D coverage_texture;
varying vec2 v_tex_coord;
void main() {
  float coverage = texture2D(coverage_texture, v_tex_coord).a;
  if (is_draft > 0.5) {
    if (coverage < 0.01) discard;
    gl_FragColor = vec4(color.rgb, 1.0);
  } else {
    gl_FragColor = vec4(color.rgb, color.a * coverage);
  }
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kTexturedVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace text_glyph_program_texts
}  // namespace

TextGlyphProgram::TextGlyphProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                                   const std::shared_ptr<IOpenGL>& gl)
    : Program(text_glyph_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      is_draft(this, "is_draft"),
      color(this, "color"),
      stage(this, "stage"),
      model(this, "model") {}

void TextGlyphProgram::Delete() { DeleteWithMessage(nullptr); }

void TextGlyphProgram::Recreate() {
  RecreateWithMessages(nullptr, "[TextGlyphProgram] TextGlyphProgram not recreated");
}

}  // namespace velmora
