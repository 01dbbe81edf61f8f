#pragma once

#include <memory>

#include "velmora/render/gl/SingleColorProgram.h"

namespace velmora {

// A texture's shape in one colour: the colour with the texture's alpha.
class TextureSingleColorProgram : public SingleColorProgram {
 public:
  TextureSingleColorProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                            const std::shared_ptr<IOpenGL>& gl);
};

}  // namespace velmora
