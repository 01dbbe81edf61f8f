/*
 * Declares the factory through which an editor's programs, textures and layers are made, together
 * with the bookkeeping that lets them be deleted and recreated as a group. Objects are handed to
 * the caller and remembered here only weakly. IsReady should be asked before the creators are
 * used, as the retriever passed to the objects may lack a working events collector.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "velmora/editing/IEventsCollector.h"
#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/IOpenGLEnvironment.h"
#include "velmora/render/gl/IOpenGLManager.h"
#include "velmora/render/gl/IOpenGLObject.h"

namespace velmora {

// A forward declaration is enough here, as the class is only named in smart pointers; the source
// file includes the full type.
class CombinedLayer;

// Each creator returns an empty pointer when the GL interface is missing or the allocation fails,
// so callers must test the result.
class OpenGLManager : public IOpenGLManager {
 public:
  // Makes the context retriever every object gets; nothing GL happens here.
  OpenGLManager(const std::shared_ptr<IOpenGLEnvironment>& environment,
                const std::shared_ptr<IEventsCollector>& events_collector,
                const std::shared_ptr<IOpenGL>& gl);

  bool IsReady() const override;
  std::shared_ptr<ISpecialElement> CreateMarkerImageSmall() override;
  std::shared_ptr<ISpecialElement> CreateMarkerImageLarge() override;
  std::shared_ptr<ISpecialElement> CreateAATexture() override;
  std::shared_ptr<ISpecialElement> CreateAATexture(float first, float second) override;
  std::shared_ptr<AAProgram> CreateAAProgram() override;
  std::shared_ptr<ArrowProgram> CreateArrowProgram() override;
  std::shared_ptr<ArrowAAProgram> CreateArrowAAProgram() override;
  std::shared_ptr<BlurProgram> CreateBlurProgram() override;
  std::shared_ptr<MonochromaticProgram> CreateMonochromaticProgram() override;
  std::shared_ptr<TextureProgram> CreateTextureProgram() override;
  std::shared_ptr<TextureSingleColorProgram> CreateTextureSingleColorProgram() override;
  std::shared_ptr<TextureSingleColorDraftProgram> CreateTextureSingleColorDraftProgram() override;
  std::shared_ptr<DashedHorizontalProgram> CreateDashedHorizontalProgram() override;
  std::shared_ptr<DashedVerticalProgram> CreateDashedVerticalProgram() override;
  std::shared_ptr<TextGlyphProgram> CreateTextGlyphProgram() override;
  std::shared_ptr<ShadowProgram> CreateShadowProgram() override;
  std::shared_ptr<ShadowTextProgram> CreateShadowTextProgram() override;
  std::shared_ptr<RenderingCompositionProgram> CreateRenderingCompositionProgram() override;
  std::shared_ptr<CheckersProgram> CreateCheckersProgram() override;
  std::shared_ptr<IFrontLayer> CreateExternalFrontLayer(
      GLuint renderbuffer, const std::shared_ptr<IHostFramebuffer>& framebuffer) override;
  std::shared_ptr<IBackLayer> CreateBackLayer(const Size& size) override;
  // Shares one object with GetHitLayer. A request for another size fails while either is still
  // held.
  std::shared_ptr<IDuplicationLayer> GetDuplicationLayer(const Size& size) override;
  std::shared_ptr<IHitLayer> GetHitLayer(const Size& size) override;
  std::shared_ptr<IRenderingLayer> CreateRenderingLayer(const Size& size) override;
  // Also empty when there is no environment or the image couldn't be held completely.
  std::shared_ptr<IAtlas> CreateAtlas(const IImage& image) override;
  std::shared_ptr<ITextTexture> CreateTextTexture() override;
  std::shared_ptr<ISpecialElement> CreateShadowImageNear1x8() override;
  std::shared_ptr<ISpecialElement> CreateShadowImageFar1x8() override;
  std::shared_ptr<ISpecialElement> CreateShadowImageFar8x1() override;
  std::shared_ptr<ISpecialElement> CreateShadowImageNear8x1() override;
  void DeleteAll() override;
  void RecreateAll() override;

 private:
  // Makes a T from the arguments with the retriever and the GL interface appended.
  template <class T, class... Args>
  std::shared_ptr<T> Make(Args&&... args);
  // Make followed by Register, for objects that DeleteAll and RecreateAll have to reach.
  template <class T, class... Args>
  std::shared_ptr<T> MakeRegistered(Args&&... args);
  void Register(const std::shared_ptr<IOpenGLObject>& object);
  std::shared_ptr<CombinedLayer> GetCombinedLayer(const Size& size);
  std::shared_ptr<ISpecialElement> MakeImage(std::uint32_t width, std::uint32_t height,
                                             const std::uint8_t* pixels, GLenum wrap,
                                             bool registered);

  // Supplies the tile limit for atlases.
  std::shared_ptr<IOpenGLEnvironment> opengl_environment_;
  std::shared_ptr<IOpenGLContextRetriever> opengl_context_retriever;
  // Weak, so that the list never prolongs an object's life; an entry has to be locked before use.
  std::vector<std::weak_ptr<IOpenGLObject>> objects_;
  // Expired entries are dropped once the list reaches this length.
  std::size_t prune_at_ = 64;
  // Expires when the last holder of the duplication or hit layer lets go, which frees the manager
  // to make one of another size.
  std::weak_ptr<CombinedLayer> combined_layer_;
  // Meaningful only while combined_layer_ is alive.
  Size combined_layer_size_;
  std::shared_ptr<IOpenGL> gl;
};

}  // namespace velmora
