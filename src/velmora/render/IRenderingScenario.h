#pragma once

#include <memory>

#include "velmora/ResultCode.h"

namespace velmora {

class IConversions;
struct OpenGLRendererContext;

// How one frame is drawn from the renderer's layers into the host's framebuffer. Scenarios keep
// nothing between frames: what lasts lives in the layers' valid flags and the scene.
class IRenderingScenario {
 public:
  virtual ~IRenderingScenario() = default;
  // 48 without conversions.
  virtual ResultCode Render(OpenGLRendererContext& context, bool hit_rendering,
                            const std::shared_ptr<IConversions>& conversions) = 0;
};

}  // namespace velmora
