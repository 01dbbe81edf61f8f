#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// Horizontal dashed lines: black dashes of dash_length from x_base on, white gaps between.
class DashedHorizontalProgram : public Program {
 public:
  DashedHorizontalProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                          const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform dash_length;
  ProgramUniform x_base;
};

}  // namespace velmora
