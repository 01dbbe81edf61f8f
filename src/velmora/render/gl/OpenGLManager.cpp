/*
 * Makes the GL objects of one editor and keeps a list of them, so that all can be deleted or
 * recreated together. Most creators go through MakeRegistered, which builds the object with the
 * shared context retriever and GL interface and then enters it in the list. The list holds weak
 * references, so callers own what they get and an object leaves the game simply by being released.
 * The duplication layer and the hit layer are one shared object, found again through another weak
 * reference.
 */
#include "velmora/render/gl/OpenGLManager.h"

#include <glad/gl.h>

#include <algorithm>
#include <new>
#include <utility>

#include "velmora/Log.h"
#include "velmora/render/gl/AAProgram.h"
#include "velmora/render/gl/AATexture.h"
#include "velmora/render/gl/ArrowAAProgram.h"
#include "velmora/render/gl/ArrowProgram.h"
#include "velmora/render/gl/Atlas.h"
#include "velmora/render/gl/BackLayer.h"
#include "velmora/render/gl/BlurProgram.h"
#include "velmora/render/gl/BuiltInImages.h"
#include "velmora/render/gl/CheckersProgram.h"
#include "velmora/render/gl/CombinedLayer.h"
#include "velmora/render/gl/DashedHorizontalProgram.h"
#include "velmora/render/gl/DashedVerticalProgram.h"
#include "velmora/render/gl/ExternalFrontLayer.h"
#include "velmora/render/gl/MonochromaticProgram.h"
#include "velmora/render/gl/OpenGLContextRetriever.h"
#include "velmora/render/gl/PredefinedImage.h"
#include "velmora/render/gl/RenderingCompositionProgram.h"
#include "velmora/render/gl/RenderingLayer.h"
#include "velmora/render/gl/ShadowProgram.h"
#include "velmora/render/gl/ShadowTextProgram.h"
#include "velmora/render/gl/TextGlyphProgram.h"
#include "velmora/render/gl/TextTexture.h"
#include "velmora/render/gl/TextureProgram.h"
#include "velmora/render/gl/TextureSingleColorDraftProgram.h"
#include "velmora/render/gl/TextureSingleColorProgram.h"

namespace velmora {

// The retriever is made even from an empty events collector; its own IsReady reports that later.
OpenGLManager::OpenGLManager(const std::shared_ptr<IOpenGLEnvironment>& environment,
                             const std::shared_ptr<IEventsCollector>& events_collector,
                             const std::shared_ptr<IOpenGL>& gl)
    : opengl_environment_(environment),
      opengl_context_retriever(new (std::nothrow) OpenGLContextRetriever(events_collector)),
      gl(gl) {}

bool OpenGLManager::IsReady() const {
  if (!opengl_environment_) {
    LogCritical("[OpenGLManager] opengl_environment_ is nullptr");
    return false;
  }
  if (!opengl_context_retriever || !opengl_context_retriever->IsReady()) {
    LogCritical("[OpenGLManager] opengl_context_retriever is nullptr ot not ready");
    return false;
  }
  if (!gl) {
    LogCritical("[OpenGLManager] gl is nullptr");
    return false;
  }
  return true;
}

// T's constructor must take the retriever and the GL interface as its last two parameters, in this
// order. The final test returns a truly empty pointer, because a shared_ptr built from a null raw
// pointer still has a control block.
template <class T, class... Args>
std::shared_ptr<T> OpenGLManager::Make(Args&&... args) {
  if (!gl) return {};
  std::shared_ptr<T> object(new (std::nothrow)
                                T(std::forward<Args>(args)..., opengl_context_retriever, gl));
  if (!object.get()) return {};
  return object;
}

// Registers only an object that was made, so the list gets no entry for a failed allocation.
template <class T, class... Args>
std::shared_ptr<T> OpenGLManager::MakeRegistered(Args&&... args) {
  std::shared_ptr<T> object = Make<T>(std::forward<Args>(args)...);
  if (object) Register(object);
  return object;
}

// Without pruning, the list would grow with each object ever made. The next limit is twice the
// number of survivors, but at least 64: 40 living entries out of 64 move it to 80, and 10 leave it
// at 64. This keeps the sweeps rare. Duplicates aren't looked for, so an object must be registered
// once.
void OpenGLManager::Register(const std::shared_ptr<IOpenGLObject>& object) {
  if (objects_.size() >= prune_at_) {
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& entry) { return entry.expired(); }),
                   objects_.end());
    prune_at_ = std::max<std::size_t>(64, objects_.size() * 2);
  }
  objects_.push_back(object);
}

// With registered false the image stays out of objects_, and DeleteAll and RecreateAll pass it by.
// The casts matter to the forwarding in Make, which would otherwise deduce int from the GL_LINEAR
// macro instead of GLenum.
std::shared_ptr<ISpecialElement> OpenGLManager::MakeImage(std::uint32_t width, std::uint32_t height,
                                                          const std::uint8_t* pixels, GLenum wrap,
                                                          bool registered) {
  auto image = Make<PredefinedImage>(width, height, pixels, static_cast<GLenum>(GL_LINEAR),
                                     static_cast<GLenum>(GL_LINEAR), wrap, wrap);
  if (image && registered) Register(image);
  return image;
}

// The width and height must fit the pixel array, since only a bare pointer is passed. Clamping
// keeps linear filtering from mixing in texels of the opposite edge.
std::shared_ptr<ISpecialElement> OpenGLManager::CreateMarkerImageSmall() {
  return MakeImage(12, 12, kMarkerSmall, GL_CLAMP_TO_EDGE, true);
}

std::shared_ptr<ISpecialElement> OpenGLManager::CreateMarkerImageLarge() {
  return MakeImage(28, 28, kMarkerLarge, GL_CLAMP_TO_EDGE, true);
}

std::shared_ptr<ISpecialElement> OpenGLManager::CreateAATexture() {
  return MakeRegistered<AATexture>();
}

// This AATexture constructor takes its two numbers after the retriever and the interface, so Make
// can't call it, and the null checks and the registration are repeated here.
std::shared_ptr<ISpecialElement> OpenGLManager::CreateAATexture(float first, float second) {
  if (!gl) return {};
  std::shared_ptr<AATexture> texture(new (std::nothrow)
                                         AATexture(opengl_context_retriever, gl, first, second));
  if (!texture.get()) return {};
  Register(texture);
  return texture;
}

std::shared_ptr<AAProgram> OpenGLManager::CreateAAProgram() { return MakeRegistered<AAProgram>(); }

std::shared_ptr<ArrowProgram> OpenGLManager::CreateArrowProgram() {
  return MakeRegistered<ArrowProgram>();
}

std::shared_ptr<ArrowAAProgram> OpenGLManager::CreateArrowAAProgram() {
  return MakeRegistered<ArrowAAProgram>();
}

std::shared_ptr<BlurProgram> OpenGLManager::CreateBlurProgram() {
  return MakeRegistered<BlurProgram>();
}

std::shared_ptr<MonochromaticProgram> OpenGLManager::CreateMonochromaticProgram() {
  return MakeRegistered<MonochromaticProgram>();
}

std::shared_ptr<TextureProgram> OpenGLManager::CreateTextureProgram() {
  return MakeRegistered<TextureProgram>();
}

std::shared_ptr<TextureSingleColorProgram> OpenGLManager::CreateTextureSingleColorProgram() {
  return MakeRegistered<TextureSingleColorProgram>();
}

std::shared_ptr<TextureSingleColorDraftProgram>
OpenGLManager::CreateTextureSingleColorDraftProgram() {
  return MakeRegistered<TextureSingleColorDraftProgram>();
}

std::shared_ptr<DashedHorizontalProgram> OpenGLManager::CreateDashedHorizontalProgram() {
  return MakeRegistered<DashedHorizontalProgram>();
}

std::shared_ptr<DashedVerticalProgram> OpenGLManager::CreateDashedVerticalProgram() {
  return MakeRegistered<DashedVerticalProgram>();
}

std::shared_ptr<TextGlyphProgram> OpenGLManager::CreateTextGlyphProgram() {
  return MakeRegistered<TextGlyphProgram>();
}

std::shared_ptr<ShadowProgram> OpenGLManager::CreateShadowProgram() {
  return MakeRegistered<ShadowProgram>();
}

std::shared_ptr<ShadowTextProgram> OpenGLManager::CreateShadowTextProgram() {
  return MakeRegistered<ShadowTextProgram>();
}

std::shared_ptr<RenderingCompositionProgram> OpenGLManager::CreateRenderingCompositionProgram() {
  return MakeRegistered<RenderingCompositionProgram>();
}

std::shared_ptr<CheckersProgram> OpenGLManager::CreateCheckersProgram() {
  return MakeRegistered<CheckersProgram>();
}

// ExternalFrontLayer takes no context retriever, so it too is made without Make.
std::shared_ptr<IFrontLayer> OpenGLManager::CreateExternalFrontLayer(
    GLuint renderbuffer, const std::shared_ptr<IHostFramebuffer>& framebuffer) {
  if (!gl) return {};
  std::shared_ptr<ExternalFrontLayer> layer(new (std::nothrow)
                                                ExternalFrontLayer(renderbuffer, framebuffer, gl));
  if (!layer.get()) return {};
  Register(layer);
  return layer;
}

std::shared_ptr<IBackLayer> OpenGLManager::CreateBackLayer(const Size& size) {
  return MakeRegistered<BackLayer>(size);
}

// Returns the same object as GetHitLayer, seen through another interface, so both must be asked
// for with equal sizes.
std::shared_ptr<IDuplicationLayer> OpenGLManager::GetDuplicationLayer(const Size& size) {
  return GetCombinedLayer(size);
}

std::shared_ptr<IHitLayer> OpenGLManager::GetHitLayer(const Size& size) {
  return GetCombinedLayer(size);
}

// The layer lives as long as some caller holds it. If 800 x 600 is held, asking for 800 x 600
// returns it again, while 1024 x 768 logs and returns empty. To change the size, release both the
// duplication and the hit layer first; the next request then makes a new one.
std::shared_ptr<CombinedLayer> OpenGLManager::GetCombinedLayer(const Size& size) {
  if (auto living = combined_layer_.lock()) {
    if (size == combined_layer_size_) return living;
    LogCritical("[OpenGLManager] Duplication layer and hit layer must have the same size");
    return {};
  }
  auto layer = MakeRegistered<CombinedLayer>(size);
  if (layer) {
    // Size and reference are stored only on success, so a failed attempt leaves no size to compare
    // with and the next call tries again.
    combined_layer_size_ = size;
    combined_layer_ = layer;
  }
  return layer;
}

std::shared_ptr<IRenderingLayer> OpenGLManager::CreateRenderingLayer(const Size& size) {
  return MakeRegistered<RenderingLayer>(size);
}

std::shared_ptr<IAtlas> OpenGLManager::CreateAtlas(const IImage& image) {
  // The tile limit comes from the environment, so without one no atlas can be cut. An incomplete
  // atlas is already registered, but returning empty releases it and its weak entry expires.
  if (!opengl_environment_) return {};
  auto atlas = MakeRegistered<Atlas>(image, opengl_environment_->GetMaxTileSize());
  // A picture that cannot be shown whole is not made at all, so that its maker reports it.
  if (!atlas || !atlas->IsComplete()) return {};
  return atlas;
}

std::shared_ptr<ITextTexture> OpenGLManager::CreateTextTexture() {
  return MakeRegistered<TextTexture>();
}

// The shadow strips repeat, so texture coordinates beyond 0 to 1 start the 1 x 8 or 8 x 1 pattern
// again.
std::shared_ptr<ISpecialElement> OpenGLManager::CreateShadowImageNear1x8() {
  return MakeImage(1, 8, kShadowTop1x8, GL_REPEAT, false);
}

std::shared_ptr<ISpecialElement> OpenGLManager::CreateShadowImageFar1x8() {
  return MakeImage(1, 8, kShadowBottom1x8, GL_REPEAT, false);
}

std::shared_ptr<ISpecialElement> OpenGLManager::CreateShadowImageFar8x1() {
  return MakeImage(8, 1, kShadowRight8x1, GL_REPEAT, false);
}

std::shared_ptr<ISpecialElement> OpenGLManager::CreateShadowImageNear8x1() {
  return MakeImage(8, 1, kShadowLeft8x1, GL_REPEAT, false);
}

// Visits the objects in the order of registration and skips the released ones. Locking keeps each
// object alive during its call. Delete and Recreate must not create objects through this manager,
// since a push into objects_ would invalidate the running loop.
void OpenGLManager::DeleteAll() {
  for (const auto& entry : objects_) {
    if (auto object = entry.lock()) object->Delete();
  }
}

void OpenGLManager::RecreateAll() {
  for (const auto& entry : objects_) {
    if (auto object = entry.lock()) object->Recreate();
  }
}

}  // namespace velmora
