#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// The arrow's fringe: the arrow body's gradient, its alpha scaled by the anti-aliasing ramp.
class ArrowAAProgram : public Program {
 public:
  ArrowAAProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                 const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramAttribute tex_coord;
  ProgramAttribute gradient_position;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform lower_limit;
  ProgramUniform upper_limit;
  ProgramUniform lower_color;
  ProgramUniform upper_color;
};

}  // namespace velmora
