#pragma once

#include <memory>

#include "velmora/ResultCode.h"
#include "velmora/render/gl/GLTypes.h"

namespace velmora {

class IBuffer;
class IConversions;
class IRenderable;
class IStageIterator;
class ITexture;
struct OpenGLData;
struct OpenGLRendererContext;

// The passes a frame is made of, shared by the two scenarios and the result image. The back
// layer caches the document; each element is drawn alone into the rendering layer and composed
// onto its target, so that its shadow and opacity apply to it as a whole.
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
  // The document into the back layer, the outside of the image covered by the checkerboard.
  static void BackPass(OpenGLRendererContext& context, const IConversions& conversions);
  // The back layer (unless the frame is a resize frame) and the front stage onto the front
  // layer.
  static void ComposePass(Frame frame, OpenGLRendererContext& context,
                          const IConversions& conversions);
  // One element (a composite's children in turn) drawn alone and composed onto target.
  // Unless whole_window, its clear, shadow and composition cover only the window pixels about
  // its bounds.
  static void ElementPass(OpenGLRendererContext& context, IRenderable& element,
                          const IConversions& conversions, IBuffer& target,
                          bool whole_window = false);
  // Every element's hit shape into the hit layer, back stage first.
  static void HitPass(OpenGLRendererContext& context, const IConversions& conversions);
  // An exact copy of source in the duplication layer, whose texture is then bound for the
  // element that reads it (with target bound again for drawing).
  static void PrepareDuplication(OpenGLRendererContext& context, ITexture& source, IBuffer& target);

 private:
  // A rectangle of window pixels, from the bottom left.
  struct PixelBox {
    GLint x = 0;
    GLint y = 0;
    GLsizei width = 0;
    GLsizei height = 0;
  };
  // The window pixels an element with bounds can paint; false for an element without them.
  static bool ElementBox(IRenderable& element, const IConversions& conversions, PixelBox& box);
  static void CopyPass(OpenGLRendererContext& context, ITexture& source);
  static void ShadowPass(OpenGLRendererContext& context, int kind, const IConversions& conversions,
                         IBuffer& target);
  static void CompositionPass(OpenGLRendererContext& context, float opacity, IBuffer& target);
  static void DrawStage(OpenGLRendererContext& context, std::unique_ptr<IStageIterator> stage,
                        const IConversions& conversions, IBuffer& target);
  static void Margin(OpenGLData& data, const IConversions& conversions);
  static void Debug(OpenGLRendererContext& context, const IConversions& conversions);
};

}  // namespace velmora
