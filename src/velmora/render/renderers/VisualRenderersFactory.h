#pragma once

#include <memory>

#include "velmora/render/IVisualRenderersFactory.h"

namespace velmora {

class FontCache;
class IFontChain;
struct OpenGLData;

// Makes every visual's renderer from the editor's GL data. Renderers that keep no state of a
// visual are made once, on first request, and shared; the others are made per request. Text
// renderers share the factory's font cache. Asking never needs the GL data to be ready: each
// renderer reports its own readiness.
class VisualRenderersFactory : public IVisualRenderersFactory {
 public:
  VisualRenderersFactory(const std::shared_ptr<OpenGLData>& opengl_data,
                         const std::shared_ptr<IFontChain>& font_chain);
  ~VisualRenderersFactory() override;
  VisualRenderersFactory(const VisualRenderersFactory&) = delete;
  VisualRenderersFactory& operator=(const VisualRenderersFactory&) = delete;

  std::shared_ptr<IPictureRenderer> CreatePictureRenderer(IImage* image) override;
  std::shared_ptr<ILineRenderer> GetLineRenderer() override;
  std::shared_ptr<IOvalRenderer> GetOvalRenderer() override;
  std::shared_ptr<IRectangleRenderer> GetRectangleRenderer() override;
  std::shared_ptr<IBrushRenderer> GetBrushRenderer() override;
  std::shared_ptr<IArrowRenderer> GetArrowRenderer() override;
  std::shared_ptr<IBlurRenderer> GetBlurRenderer() override;
  std::shared_ptr<IBackImageRenderer> CreateBackImageRenderer(IImage* image) override;
  std::shared_ptr<IMarkerRenderer> GetMarkerRenderer() override;
  std::shared_ptr<ISelectionFrameRenderer> GetSelectionFrameRenderer() override;
  std::shared_ptr<ICursorRenderer> GetCursorRenderer() override;
  // Empty until the engine has a text renderer: texts then report themselves not ready.
  std::shared_ptr<ITextRenderer> CreateTextRenderer() override;
  std::shared_ptr<ICropHighlighterRenderer> CreateCropHighlighterRenderer() override;
  std::shared_ptr<IResizePictureRenderer> CreateResizePictureRenderer() override;
  std::shared_ptr<IImageFrameRenderer> CreateImageFrameRenderer() override;
  // The GL data, then the font cache.
  bool IsReady() const override;

  // The cache the text renderers share.
  const std::shared_ptr<FontCache>& GetFontCache() const { return font_cache_; }

 private:
  std::shared_ptr<OpenGLData> opengl_data_;
  std::shared_ptr<FontCache> font_cache_;
  std::shared_ptr<IMarkerRenderer> marker_renderer_;
  std::shared_ptr<ILineRenderer> line_renderer_;
  std::shared_ptr<IOvalRenderer> oval_renderer_;
  std::shared_ptr<IRectangleRenderer> rectangle_renderer_;
  std::shared_ptr<IBrushRenderer> brush_renderer_;
  std::shared_ptr<ISelectionFrameRenderer> selection_frame_renderer_;
  std::shared_ptr<IArrowRenderer> arrow_renderer_;
  std::shared_ptr<IBlurRenderer> blur_renderer_;
  std::shared_ptr<ICursorRenderer> cursor_renderer_;
};

}  // namespace velmora
