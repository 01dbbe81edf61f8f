#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// The checkerboard behind transparent parts and round the image: white and light grey squares of
// checkers_size window pixels, counted from the window's corner; positions in window pixels.
class CheckersProgram : public Program {
 public:
  CheckersProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                  const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramUniform stage;
  ProgramUniform checkers_size;
};

}  // namespace velmora
