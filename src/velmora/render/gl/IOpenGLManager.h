#pragma once

#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/IImage.h"
#include "velmora/Size.h"
#include "velmora/render/gl/GLTypes.h"

namespace velmora {

class AAProgram;
class ArrowAAProgram;
class ArrowProgram;
class BlurProgram;
class CheckersProgram;
class DashedHorizontalProgram;
class DashedVerticalProgram;
class IAtlas;
class IBackLayer;
class IDuplicationLayer;
class IFrontLayer;
class IHitLayer;
class IHostFramebuffer;
class IRenderingLayer;
class ISpecialElement;
class ITextTexture;
class MonochromaticProgram;
class RenderingCompositionProgram;
class ShadowProgram;
class ShadowTextProgram;
class TextGlyphProgram;
class TextureProgram;
class TextureSingleColorDraftProgram;
class TextureSingleColorProgram;

// Makes every GL object of an editor and remembers (weakly) the ones that own GL names, so that
// all of them can give their names up at once and make them again in a new context. It owns
// nothing: callers keep what they get. An empty answer means the object could not be made.
// Programs compile while they are made: the editor's context must be current.
class IOpenGLManager : public ICheckable {
 public:
  virtual std::shared_ptr<ISpecialElement> CreateMarkerImageSmall() = 0;
  virtual std::shared_ptr<ISpecialElement> CreateMarkerImageLarge() = 0;
  virtual std::shared_ptr<ISpecialElement> CreateAATexture() = 0;
  virtual std::shared_ptr<ISpecialElement> CreateAATexture(float first, float second) = 0;
  virtual std::shared_ptr<AAProgram> CreateAAProgram() = 0;
  virtual std::shared_ptr<ArrowProgram> CreateArrowProgram() = 0;
  virtual std::shared_ptr<ArrowAAProgram> CreateArrowAAProgram() = 0;
  virtual std::shared_ptr<BlurProgram> CreateBlurProgram() = 0;
  virtual std::shared_ptr<MonochromaticProgram> CreateMonochromaticProgram() = 0;
  virtual std::shared_ptr<TextureProgram> CreateTextureProgram() = 0;
  virtual std::shared_ptr<TextureSingleColorProgram> CreateTextureSingleColorProgram() = 0;
  virtual std::shared_ptr<TextureSingleColorDraftProgram>
  CreateTextureSingleColorDraftProgram() = 0;
  virtual std::shared_ptr<DashedHorizontalProgram> CreateDashedHorizontalProgram() = 0;
  virtual std::shared_ptr<DashedVerticalProgram> CreateDashedVerticalProgram() = 0;
  virtual std::shared_ptr<TextGlyphProgram> CreateTextGlyphProgram() = 0;
  virtual std::shared_ptr<ShadowProgram> CreateShadowProgram() = 0;
  virtual std::shared_ptr<ShadowTextProgram> CreateShadowTextProgram() = 0;
  virtual std::shared_ptr<RenderingCompositionProgram> CreateRenderingCompositionProgram() = 0;
  virtual std::shared_ptr<CheckersProgram> CreateCheckersProgram() = 0;
  virtual std::shared_ptr<IFrontLayer> CreateExternalFrontLayer(
      GLuint renderbuffer, const std::shared_ptr<IHostFramebuffer>& framebuffer) = 0;
  virtual std::shared_ptr<IBackLayer> CreateBackLayer(const Size& size) = 0;
  // The duplication and the hit layer are one object: while anyone holds it, both operations
  // answer it, and only for the size it was made with (another size is refused, empty).
  virtual std::shared_ptr<IDuplicationLayer> GetDuplicationLayer(const Size& size) = 0;
  virtual std::shared_ptr<IHitLayer> GetHitLayer(const Size& size) = 0;
  virtual std::shared_ptr<IRenderingLayer> CreateRenderingLayer(const Size& size) = 0;
  // Tiles no larger than the environment's GetMaxTileSize; the image is read during the call.
  // Empty when the image was refused or a tile could not be made.
  virtual std::shared_ptr<IAtlas> CreateAtlas(const IImage& image) = 0;
  virtual std::shared_ptr<ITextTexture> CreateTextTexture() = 0;
  // The shadow strips of the result image; made per use and not remembered.
  virtual std::shared_ptr<ISpecialElement> CreateShadowImageNear1x8() = 0;
  virtual std::shared_ptr<ISpecialElement> CreateShadowImageFar1x8() = 0;
  virtual std::shared_ptr<ISpecialElement> CreateShadowImageFar8x1() = 0;
  virtual std::shared_ptr<ISpecialElement> CreateShadowImageNear8x1() = 0;
  // Delete on every living remembered object, in creation order; the caller makes the context
  // current. Call it while the context is about to go.
  virtual void DeleteAll() = 0;
  // Recreate on every living remembered object, in creation order, in the new current context.
  virtual void RecreateAll() = 0;
};

}  // namespace velmora
