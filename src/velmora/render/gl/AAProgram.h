#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// Anti-aliased strokes and outlines: the colour, its alpha scaled by the coverage that the
// bound anti-aliasing ramp gives for the vertex's second texture coordinate.
class AAProgram : public Program {
 public:
  AAProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
            const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramAttribute tex_coord;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform color;
};

}  // namespace velmora
