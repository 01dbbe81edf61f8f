#pragma once

#include "velmora/render/IRenderingScenario.h"

namespace velmora {

// The frame of the resize state, which shows its own picture of the image: the front layer is
// not cleared and the document is not shown, only the checkerboard and the front stage.
class ResizeRenderingScenario : public IRenderingScenario {
 public:
  ResultCode Render(OpenGLRendererContext& context, bool hit_rendering,
                    const std::shared_ptr<IConversions>& conversions) override;
};

}  // namespace velmora
