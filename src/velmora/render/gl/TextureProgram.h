/*
 * Declares a shader program whose public members the drawing code sets itself: Use first, then the
 * two matrices, then the vertex pointers, and last the draw call.
 */
#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// Plain textured quads: atlas tiles, layers, marker images.
class TextureProgram : public Program {
 public:
  TextureProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                 const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramAttribute tex_coord;
  ProgramUniform stage;
  ProgramUniform model;
};

}  // namespace velmora
