/*
 * Hands out the renderers that draw an editor's visuals, all built on one shared set of GL data.
 * Get methods go through Cached, which keeps the renderer in a member and returns the same one
 * each time, while the Create methods that build a renderer call MakeRenderer directly and keep no
 * reference to it. The font cache is the exception to creation on demand: it is built in the
 * constructor. A renderer that could not be allocated comes back as a null pointer, so callers
 * have to test the result.
 */
#include "velmora/render/renderers/VisualRenderersFactory.h"

#include <new>

#include "velmora/Log.h"
#include "velmora/render/ITextRenderer.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/ArrowRenderer.h"
#include "velmora/render/renderers/BackImageRenderer.h"
#include "velmora/render/renderers/BlurRenderer.h"
#include "velmora/render/renderers/BrushRenderer.h"
#include "velmora/render/renderers/CropHighlighterRenderer.h"
#include "velmora/render/renderers/CursorRenderer.h"
#include "velmora/render/renderers/ImageFrameRenderer.h"
#include "velmora/render/renderers/LineRenderer.h"
#include "velmora/render/renderers/MarkerRenderer.h"
#include "velmora/render/renderers/OvalRenderer.h"
#include "velmora/render/renderers/PictureRenderer.h"
#include "velmora/render/renderers/RectangleRenderer.h"
#include "velmora/render/renderers/ResizePictureRenderer.h"
#include "velmora/render/renderers/SelectionFrameRenderer.h"
#include "velmora/text/FontCache.h"

namespace velmora {

namespace {

// A fresh renderer, empty when its memory could not be had.
template <class Renderer, class... Args>
std::shared_ptr<Renderer> MakeRenderer(Args&&... args) {
  // Arguments are forwarded unchanged, so one helper serves constructors taking an image, a font
  // chain or the GL data alone. Only a failed allocation of the object gives null; an exception
  // from its constructor still passes through.
  return std::shared_ptr<Renderer>(new (std::nothrow) Renderer(std::forward<Args>(args)...));
}

// The cached renderer, made on first request; a failed allocation is tried again next time.
template <class Renderer, class Interface>
std::shared_ptr<Interface> Cached(std::shared_ptr<Interface>& cache,
                                  const std::shared_ptr<OpenGLData>& opengl_data) {
  // Callers name only the concrete class; the interface type is deduced from the cache member.
  // This works only for renderers whose constructor takes the GL data alone. Since the cached
  // object is shared between callers, it must not hold anything that belongs to one visual.
  if (!cache) cache = MakeRenderer<Renderer>(opengl_data);
  return cache;
}

}  // namespace

// Neither argument is checked here. A null or unready GL object, or a font cache that could not be
// made, shows up later in IsReady.
VisualRenderersFactory::VisualRenderersFactory(const std::shared_ptr<OpenGLData>& opengl_data,
                                               const std::shared_ptr<IFontChain>& font_chain)
    : opengl_data_(opengl_data), font_cache_(MakeRenderer<FontCache>(font_chain)) {}

// Renderers are let go before the font cache and the GL data. This is also the reverse of the
// member order in the header, the order in which they would be destroyed anyway, so keep the two
// in step when adding a renderer. Only the factory's own references end here: a renderer still
// held elsewhere lives on.
VisualRenderersFactory::~VisualRenderersFactory() {
  cursor_renderer_.reset();
  blur_renderer_.reset();
  arrow_renderer_.reset();
  selection_frame_renderer_.reset();
  brush_renderer_.reset();
  rectangle_renderer_.reset();
  oval_renderer_.reset();
  line_renderer_.reset();
  marker_renderer_.reset();
  font_cache_.reset();
  opengl_data_.reset();
}

// A new renderer per call, because it is tied to one image. The raw image pointer is passed on as
// it is, without a null check.
std::shared_ptr<IPictureRenderer> VisualRenderersFactory::CreatePictureRenderer(IImage* image) {
  return MakeRenderer<PictureRenderer>(image, opengl_data_);
}

std::shared_ptr<ILineRenderer> VisualRenderersFactory::GetLineRenderer() {
  return Cached<LineRenderer>(line_renderer_, opengl_data_);
}

std::shared_ptr<IOvalRenderer> VisualRenderersFactory::GetOvalRenderer() {
  return Cached<OvalRenderer>(oval_renderer_, opengl_data_);
}

std::shared_ptr<IRectangleRenderer> VisualRenderersFactory::GetRectangleRenderer() {
  return Cached<RectangleRenderer>(rectangle_renderer_, opengl_data_);
}

std::shared_ptr<IBrushRenderer> VisualRenderersFactory::GetBrushRenderer() {
  return Cached<BrushRenderer>(brush_renderer_, opengl_data_);
}

std::shared_ptr<IArrowRenderer> VisualRenderersFactory::GetArrowRenderer() {
  return Cached<ArrowRenderer>(arrow_renderer_, opengl_data_);
}

std::shared_ptr<IBlurRenderer> VisualRenderersFactory::GetBlurRenderer() {
  return Cached<BlurRenderer>(blur_renderer_, opengl_data_);
}

std::shared_ptr<IBackImageRenderer> VisualRenderersFactory::CreateBackImageRenderer(IImage* image) {
  return MakeRenderer<BackImageRenderer>(image, opengl_data_);
}

std::shared_ptr<IMarkerRenderer> VisualRenderersFactory::GetMarkerRenderer() {
  return Cached<MarkerRenderer>(marker_renderer_, opengl_data_);
}

std::shared_ptr<ISelectionFrameRenderer> VisualRenderersFactory::GetSelectionFrameRenderer() {
  return Cached<SelectionFrameRenderer>(selection_frame_renderer_, opengl_data_);
}

std::shared_ptr<ICursorRenderer> VisualRenderersFactory::GetCursorRenderer() {
  return Cached<CursorRenderer>(cursor_renderer_, opengl_data_);
}

std::shared_ptr<ITextRenderer> VisualRenderersFactory::CreateTextRenderer() {
  // The text renderer (drawing from opengl_data_ and font_cache_) plugs in here.
  return {};
}

// Not cached: two calls give two independent renderers, and each lives as long as its caller keeps
// it.
std::shared_ptr<ICropHighlighterRenderer> VisualRenderersFactory::CreateCropHighlighterRenderer() {
  return MakeRenderer<CropHighlighterRenderer>(opengl_data_);
}

std::shared_ptr<IResizePictureRenderer> VisualRenderersFactory::CreateResizePictureRenderer() {
  return MakeRenderer<ResizePictureRenderer>(opengl_data_);
}

std::shared_ptr<IImageFrameRenderer> VisualRenderersFactory::CreateImageFrameRenderer() {
  return MakeRenderer<ImageFrameRenderer>(opengl_data_);
}

// Covers only what the factory itself holds; the renderers already handed out are not asked. The
// GL data comes first, so if both are unready only its message is logged by the factory.
bool VisualRenderersFactory::IsReady() const {
  if (!opengl_data_ || !opengl_data_->IsReady()) {
    LogCritical("[VisualRenderersFactory] opengl_data_ is nullptr or not ready");
    return false;
  }
  if (!font_cache_ || !font_cache_->IsReady()) {
    LogCritical("[VisualRenderersFactory] font_cache_ is nullptr or not ready");
    return false;
  }
  return true;
}

}  // namespace velmora
