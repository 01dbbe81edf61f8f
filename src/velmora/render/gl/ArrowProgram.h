#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// The arrow body: the lower colour up to the lower limit of the gradient position (its second
// component), the upper colour from the upper limit, a smooth blend between.
class ArrowProgram : public Program {
 public:
  ArrowProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
               const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramAttribute gradient_position;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform lower_limit;
  ProgramUniform upper_limit;
  ProgramUniform lower_color;
  ProgramUniform upper_color;
};

}  // namespace velmora
