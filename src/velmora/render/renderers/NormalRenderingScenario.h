#pragma once

#include "velmora/render/IRenderingScenario.h"

namespace velmora {

// The frame drawn almost always: the front layer cleared, the checkerboard, the cached document
// and the front stage over it, then the hit shapes.
class NormalRenderingScenario : public IRenderingScenario {
 public:
  ResultCode Render(OpenGLRendererContext& context, bool hit_rendering,
                    const std::shared_ptr<IConversions>& conversions) override;
};

}  // namespace velmora
