/*
 * Supplies a shader program whose fragment stage writes the color uniform as it is. Program
 * receives the texts and the messages to log, while the public members give renderers access to
 * the inputs by name.
 */
#include "velmora/render/gl/MonochromaticProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace monochromatic_program_texts {

constexpr char kFragmentText[] = R"(
uniform vec4 color;
void main() {
  gl_FragColor = color;
}
)";

// Joined at compile time into an object of static storage, so the pointer taken from it for kTexts
// stays valid.
constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);

constexpr ShaderTexts kTexts{kPlainVertexText, kFragmentText, kAlternateFragmentText.data()};

}  // namespace monochromatic_program_texts
}  // namespace

// The Program base is built before the members that receive this. Their names must match the
// shader texts exactly.
MonochromaticProgram::MonochromaticProgram(
    const std::shared_ptr<IOpenGLContextRetriever>& retriever, const std::shared_ptr<IOpenGL>& gl)
    : Program(monochromatic_program_texts::kTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      color(this, "color"),
      stage(this, "stage"),
      model(this, "model") {}

void MonochromaticProgram::Delete() {
  DeleteWithMessage("[MonochromaticProgram] Delete request received");
}

void MonochromaticProgram::Recreate() {
  RecreateWithMessages("[MonochromaticProgram] Recreate request received",
                       "[MonochromaticProgram] Monochromatic program not recreated");
}

}  // namespace velmora
