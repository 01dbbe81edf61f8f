#include "velmora/render/renderers/NormalRenderingScenario.h"

#include "velmora/render/renderers/RenderingPasses.h"

namespace velmora {

ResultCode NormalRenderingScenario::Render(OpenGLRendererContext& context, bool hit_rendering,
                                           const std::shared_ptr<IConversions>& conversions) {
  return RenderingPasses::DrawFrame(
      RenderingPasses::Frame::kNormal, context, hit_rendering, conversions,
      "[NormalRenderingScenario] Can't render with nullptr conversions");
}

}  // namespace velmora
