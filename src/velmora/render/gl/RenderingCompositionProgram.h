/*
 * Declares the program with its bindings as public members, which the drawing code sets directly
 * between Use and the draw.
 */
#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// A rendered layer composed onto the target with one opacity.
class RenderingCompositionProgram : public Program {
 public:
  RenderingCompositionProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                              const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  // The bindings hold a pointer to this object and are constructed after the Program base.
  ProgramAttribute position;
  ProgramAttribute tex_coord;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform alpha;
};

}  // namespace velmora
