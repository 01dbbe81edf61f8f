/*
 * Holds the bindings and the delete and rebuild behaviour shared by textured programs that differ
 * in their shader texts.
 */
#include "velmora/render/gl/SingleColorProgram.h"

#include <glad/gl.h>

namespace velmora {

// The texts have to use these names: a missing attribute or uniform does not stop the build, but
// its setter answers false.
SingleColorProgram::SingleColorProgram(const ShaderTexts& texts,
                                       const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                                       const std::shared_ptr<IOpenGL>& gl)
    : Program(texts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      tex_coord(this, "tex_coord", 2, GL_FLOAT),
      color(this, "color"),
      stage(this, "stage"),
      model(this, "model") {}

void SingleColorProgram::Delete() {
  DeleteWithMessage("[TextureSingleColorProgram] Delete request received");
}

void SingleColorProgram::Recreate() {
  RecreateWithMessages("[TextureSingleColorProgram] Recreate request received", nullptr);
}

}  // namespace velmora
