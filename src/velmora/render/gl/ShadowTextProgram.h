#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// The shadow of a rendered text: like ShadowProgram, but half-covered pixels of thin glyph
// edges already cast the full shadow, so small text keeps a visible one.
class ShadowTextProgram : public Program {
 public:
  ShadowTextProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                    const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramAttribute tex_coord;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform shadow_color;
};

}  // namespace velmora
