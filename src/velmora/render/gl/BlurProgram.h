#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// The blurred area of a blur shape. It samples the bound duplication layer (a copy of what lies
// beneath, buffer_width x buffer_height pixels) round each pixel, at offsets turned by a noise
// of the pixel and the seed, never outside the image's window rectangle (x_min..x_max,
// y_min..y_max, window pixels), so that the margin never bleeds in. A second, lighter variant
// is built when the GPU cannot take the first.
class BlurProgram : public Program {
 public:
  BlurProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
              const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramUniform buffer_width;
  ProgramUniform buffer_height;
  ProgramUniform stage;
  ProgramUniform model;
  ProgramUniform seed;
  ProgramUniform x_min;
  ProgramUniform x_max;
  ProgramUniform y_min;
  ProgramUniform y_max;
};

}  // namespace velmora
