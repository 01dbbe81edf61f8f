#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// Flat geometry in exactly one colour (hit footprints rely on it).
class MonochromaticProgram : public Program {
 public:
  MonochromaticProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                       const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramUniform color;
  ProgramUniform stage;
  ProgramUniform model;
};

}  // namespace velmora
