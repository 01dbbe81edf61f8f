#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// The textured programs that draw in one colour; the derived classes give the texts.
class SingleColorProgram : public Program {
 public:
  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramAttribute tex_coord;
  ProgramUniform color;
  ProgramUniform stage;
  ProgramUniform model;

 protected:
  SingleColorProgram(const ShaderTexts& texts,
                     const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                     const std::shared_ptr<IOpenGL>& gl);
};

}  // namespace velmora
