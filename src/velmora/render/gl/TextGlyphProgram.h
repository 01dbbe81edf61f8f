#pragma once

#include <memory>

#include "velmora/render/gl/Program.h"
#include "velmora/render/gl/ProgramAttribute.h"
#include "velmora/render/gl/ProgramUniform.h"

namespace velmora {

// Text from a coverage texture (GL_ALPHA): the colour with the coverage as opacity; as a draft
// (is_draft 1, the hit pass) every covered pixel gets exactly the opaque colour and the others
// nothing.
class TextGlyphProgram : public Program {
 public:
  TextGlyphProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                   const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;

  ProgramAttribute position;
  ProgramAttribute tex_coord;
  ProgramUniform is_draft;
  ProgramUniform color;
  ProgramUniform stage;
  ProgramUniform model;
};

}  // namespace velmora
