#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// Vertical dashed lines: black dashes of dash_length downwards from y_base, white gaps between.
class DashedVerticalProgram : public Program {
 public:
  DashedVerticalProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                        const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform dash_length;
  ProgramUniform y_base;
};

}  // namespace velmora
