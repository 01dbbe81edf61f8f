#pragma once

#include <memory>

#include "velmora/ICheckable.h"

namespace velmora {

class IArrowRenderer;
class IBackImageRenderer;
class IBlurRenderer;
class IBrushRenderer;
class ICropHighlighterRenderer;
class ICursorRenderer;
class IImage;
class IImageFrameRenderer;
class ILineRenderer;
class IMarkerRenderer;
class IOvalRenderer;
class IPictureRenderer;
class IRectangleRenderer;
class IResizePictureRenderer;
class ISelectionFrameRenderer;
class ITextRenderer;

// One renderer per visual kind. "Get" operations answer a renderer shared by every visual of
// that kind, "Create" operations a fresh one. An answer may be empty; asking never requires the
// renderer to be ready: each element reports its renderer's readiness itself.
class IVisualRenderersFactory : public ICheckable {
 public:
  // For the given image, whose pixels the renderer copies during the call.
  virtual std::shared_ptr<IPictureRenderer> CreatePictureRenderer(IImage* image) = 0;
  virtual std::shared_ptr<ILineRenderer> GetLineRenderer() = 0;
  virtual std::shared_ptr<IOvalRenderer> GetOvalRenderer() = 0;
  virtual std::shared_ptr<IRectangleRenderer> GetRectangleRenderer() = 0;
  virtual std::shared_ptr<IBrushRenderer> GetBrushRenderer() = 0;
  virtual std::shared_ptr<IArrowRenderer> GetArrowRenderer() = 0;
  virtual std::shared_ptr<IBlurRenderer> GetBlurRenderer() = 0;
  virtual std::shared_ptr<IBackImageRenderer> CreateBackImageRenderer(IImage* image) = 0;
  virtual std::shared_ptr<IMarkerRenderer> GetMarkerRenderer() = 0;
  virtual std::shared_ptr<ISelectionFrameRenderer> GetSelectionFrameRenderer() = 0;
  virtual std::shared_ptr<ICursorRenderer> GetCursorRenderer() = 0;
  virtual std::shared_ptr<ITextRenderer> CreateTextRenderer() = 0;
  virtual std::shared_ptr<ICropHighlighterRenderer> CreateCropHighlighterRenderer() = 0;
  virtual std::shared_ptr<IResizePictureRenderer> CreateResizePictureRenderer() = 0;
  virtual std::shared_ptr<IImageFrameRenderer> CreateImageFrameRenderer() = 0;
};

}  // namespace velmora
