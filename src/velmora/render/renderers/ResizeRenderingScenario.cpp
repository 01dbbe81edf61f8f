/*
 * Hands the whole frame to RenderingPasses::DrawFrame as the resize kind and returns its result;
 * the message is the one logged when conversions is null.
 */
#include "velmora/render/renderers/ResizeRenderingScenario.h"

#include "velmora/render/renderers/RenderingPasses.h"

namespace velmora {

ResultCode ResizeRenderingScenario::Render(OpenGLRendererContext& context, bool hit_rendering,
                                           const std::shared_ptr<IConversions>& conversions) {
  return RenderingPasses::DrawFrame(
      RenderingPasses::Frame::kResize, context, hit_rendering, conversions,
      "[ResizeRenderingScenario] Can't render with nullptr conversions");
}

}  // namespace velmora
