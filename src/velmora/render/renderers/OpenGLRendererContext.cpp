/*
 * Decides whether a renderer context has what drawing needs. Each part passes through a test and a
 * check that logs its message on failure. The checks are chained with &&, so the first failure
 * ends the chain and a call logs at most one message. base_layer_ is not asked for, because frames
 * can be drawn without it.
 */
#include "velmora/render/renderers/OpenGLRendererContext.h"

#include "velmora/Log.h"
#include "velmora/model/IScene.h"
#include "velmora/render/IImageFrameRenderer.h"
#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IFrontLayer.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/text/IFontChain.h"

namespace velmora {

namespace {

// Hands ok back unchanged, so that the logging can sit inside a condition.
bool RendererContextCheck(bool ok, const char* message) {
  if (!ok) LogCritical(message);
  return ok;
}

// Tests the pointer before asking the part, so a null part counts as not ready instead of being
// dereferenced.
template <class Part>
bool RendererPartReady(const std::shared_ptr<Part>& part) {
  return part && part->IsReady();
}

}  // namespace

// The scene and the two scenarios are tested only for null; the other parts must also report ready
// themselves.
bool OpenGLRendererContext::IsReady() const {
  return RendererContextCheck(scene_ != nullptr, "[OpenGLRendererContext] scene_ is nullptr") &&
         RendererContextCheck(RendererPartReady(opengl_data_),
                              "[OpenGLRendererContext] opengl_data_ is nullptr or not ready") &&
         RendererContextCheck(RendererPartReady(front_layer_),
                              "[OpenGLRendererContext] front_layer_ is nullptr or not ready") &&
         RendererContextCheck(RendererPartReady(back_layer_),
                              "[OpenGLRendererContext] back_layer_ is nullptr or not ready") &&
         RendererContextCheck(RendererPartReady(hit_layer_),
                              "[OpenGLRendererContext] hit_layer_ is nullptr or not ready") &&
         RendererContextCheck(
             RendererPartReady(duplication_layer_),
             "[OpenGLRendererContext] duplication_layer_ is nullptr or not ready") &&
         RendererContextCheck(RendererPartReady(rendering_layer_),
                              "[OpenGLRendererContext] rendering_layer_ is nullptr or not ready") &&
         RendererContextCheck(normal_scenario != nullptr,
                              "[OpenGLRendererContext] normal_scenario is nullptr") &&
         RendererContextCheck(resize_scenario != nullptr,
                              "[OpenGLRendererContext] resize_scenario is nullptr") &&
         RendererContextCheck(RendererPartReady(font_chain),
                              "[OpenGLRendererContext] font_chain is nullptr or not ready") &&
         RendererContextCheck(
             RendererPartReady(image_frame_renderer),
             "[OpenGLRendererContext] image_frame_renderer is nullptr or not ready");
}

}  // namespace velmora
