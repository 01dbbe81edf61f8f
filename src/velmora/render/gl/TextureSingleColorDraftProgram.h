#pragma once

#include <memory>

#include "velmora/render/gl/SingleColorProgram.h"

namespace velmora {

// A picture's whole rectangle in exactly one colour, transparent parts included: its hit
// footprint.
class TextureSingleColorDraftProgram : public SingleColorProgram {
 public:
  TextureSingleColorDraftProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                                 const std::shared_ptr<IOpenGL>& gl);
};

}  // namespace velmora
