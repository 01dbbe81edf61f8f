#pragma once

#include <memory>

#include "velmora/ResultCode.h"
#include "velmora/render/gl/GLTypes.h"
#include "velmora/render/renderers/FrameDamage.h"

namespace velmora {

class IBuffer;
class IConversions;
class IRenderable;
class ISceneElement;
class IStageIterator;
class ITexture;
struct OpenGLData;
struct OpenGLRendererContext;

// The passes a frame is made of, shared by the two scenarios and the result image. The back
// layer caches the document; each element is drawn alone into the rendering layer and composed
// onto its target, so that its shadow and opacity apply to it as a whole. A normal frame draws
// again only the window pixels its damage names (see FrameDamage); the host's framebuffer keeps
// the rest from the frames before.
class RenderingPasses {
 public:
  // Which of the two frames: the resize frame keeps the front layer's old content under the
  // checkerboard and shows no back layer.
  enum class Frame { kNormal, kResize };

  // A whole frame into the front layer; 48 (after logging missing_conversions) without
  // conversions.
  static ResultCode DrawFrame(Frame frame, OpenGLRendererContext& context, bool hit_rendering,
                              const std::shared_ptr<IConversions>& conversions,
                              const char* missing_conversions);
  // The checkerboard over the whole window, onto whatever is bound.
  static void Checkerboard(OpenGLData& data, const IConversions& conversions);
  // The document into the back layer, the outside of the image covered by the checkerboard;
  // with a clip, only those pixels (the rest of the layer is left as it is).
  static void BackPass(OpenGLRendererContext& context, const IConversions& conversions,
                       const PixelBox* clip = nullptr);
  // The back layer (unless the frame is a resize frame) and the front stage onto the front
  // layer; with a clip, only those pixels. From the base, the front's pixels start as a copy of
  // the base layer (which the caller has brought up to date) instead of being cleared.
  static void ComposePass(Frame frame, OpenGLRendererContext& context,
                          const IConversions& conversions, const PixelBox* clip = nullptr,
                          bool from_base = false);
  // The checkerboard and the back layer over it into the base layer; with a clip, only those
  // pixels.
  static void BasePass(OpenGLRendererContext& context, const IConversions& conversions,
                       const PixelBox* clip = nullptr);
  // One element (a composite's children in turn) drawn alone and composed onto target.
  // Unless whole_window, its clear, shadow and composition cover only the window pixels about
  // its bounds, and of those only the clip's; an element wholly outside the clip is not drawn.
  // With a clip, the scissor is left on the clip.
  static void ElementPass(OpenGLRendererContext& context, IRenderable& element,
                          const IConversions& conversions, IBuffer& target,
                          bool whole_window = false, const PixelBox* clip = nullptr);
  // Every element's hit shape into the hit layer, back stage first; with a clip, only those
  // pixels.
  static void HitPass(OpenGLRendererContext& context, const IConversions& conversions,
                      const PixelBox* clip = nullptr);
  // An exact copy of source in the duplication layer, whose texture is then bound for the
  // element that reads it (with target bound again for drawing).
  static void PrepareDuplication(OpenGLRendererContext& context, ITexture& source, IBuffer& target);

 private:
  // Where an element drawn alone into the rendering layer is composed: its box (of the clip).
  struct Alone {
    PixelBox box;
    bool bounded = false;
  };
  // The element alone into the rendering layer (ElementPass's first half); false when it has
  // nothing within the clip.
  static bool DrawAlone(OpenGLRendererContext& context, IRenderable& element,
                        const IConversions& conversions, bool whole_window, const PixelBox* clip,
                        Alone& alone);
  // Its shadow and itself onto target (the second half).
  static void ComposeAlone(OpenGLRendererContext& context, IRenderable& element,
                           const IConversions& conversions, IBuffer& target, const Alone& alone,
                           const PixelBox* clip);
  // The front stage's one element within the clip, drawn alone, none if there are more (or it
  // is a group or reads what is beneath it).
  static ISceneElement* SoleElement(OpenGLRendererContext& context, const IConversions& conversions,
                                    const PixelBox& clip);
  // Draws only within box until Unclip.
  static void Clip(OpenGLData& data, const PixelBox& box);
  static void Unclip(OpenGLData& data);
  static void CopyPass(OpenGLRendererContext& context, ITexture& source);
  static void ShadowPass(OpenGLRendererContext& context, int kind, const IConversions& conversions,
                         IBuffer& target);
  static void CompositionPass(OpenGLRendererContext& context, float opacity, IBuffer& target);
  static void DrawStage(OpenGLRendererContext& context, std::unique_ptr<IStageIterator> stage,
                        const IConversions& conversions, IBuffer& target,
                        const PixelBox* clip = nullptr);
  static void Margin(OpenGLData& data, const IConversions& conversions);
  static void Debug(OpenGLRendererContext& context, const IConversions& conversions);
};

}  // namespace velmora
