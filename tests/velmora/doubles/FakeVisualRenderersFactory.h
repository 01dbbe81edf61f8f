#pragma once

#include <memory>
#include <vector>

#include "velmora/doubles/FakeRenderers.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeTextRenderer.h"
#include "velmora/render/IVisualRenderersFactory.h"
#include "velmora/text/IFontCache.h"

namespace velmora_test {

// Answers the same fake for each shared kind (a member may be reset to answer nothing) and a
// fresh one for each "Create" kind; text renderers are FakeTextRenderers over font_cache. Ready
// when ready is set and, as the real factory, when its font cache is ready.
class FakeVisualRenderersFactory : public velmora::IVisualRenderersFactory {
 public:
  explicit FakeVisualRenderersFactory(const std::shared_ptr<velmora::IFontCache>& font_cache);

  bool IsReady() const override;
  std::shared_ptr<velmora::IPictureRenderer> CreatePictureRenderer(velmora::IImage*) override;
  std::shared_ptr<velmora::ILineRenderer> GetLineRenderer() override { return line; }
  std::shared_ptr<velmora::IOvalRenderer> GetOvalRenderer() override { return oval; }
  std::shared_ptr<velmora::IRectangleRenderer> GetRectangleRenderer() override { return rectangle; }
  std::shared_ptr<velmora::IBrushRenderer> GetBrushRenderer() override { return brush; }
  std::shared_ptr<velmora::IArrowRenderer> GetArrowRenderer() override { return arrow; }
  std::shared_ptr<velmora::IBlurRenderer> GetBlurRenderer() override { return blur; }
  std::shared_ptr<velmora::IBackImageRenderer> CreateBackImageRenderer(velmora::IImage*) override;
  std::shared_ptr<velmora::IMarkerRenderer> GetMarkerRenderer() override { return marker; }
  std::shared_ptr<velmora::ISelectionFrameRenderer> GetSelectionFrameRenderer() override {
    return selection_frame;
  }
  std::shared_ptr<velmora::ICursorRenderer> GetCursorRenderer() override { return cursor; }
  std::shared_ptr<velmora::ITextRenderer> CreateTextRenderer() override;
  std::shared_ptr<velmora::ICropHighlighterRenderer> CreateCropHighlighterRenderer() override {
    return crop_highlighter;
  }
  std::shared_ptr<velmora::IResizePictureRenderer> CreateResizePictureRenderer() override {
    return resize_picture;
  }
  std::shared_ptr<velmora::IImageFrameRenderer> CreateImageFrameRenderer() override {
    return image_frame;
  }

  bool ready = true;
  std::shared_ptr<velmora::IFontCache> font_cache;
  std::shared_ptr<FakeLineRenderer> line = std::make_shared<FakeLineRenderer>();
  std::shared_ptr<FakeOvalRenderer> oval = std::make_shared<FakeOvalRenderer>();
  std::shared_ptr<FakeRectangleRenderer> rectangle = std::make_shared<FakeRectangleRenderer>();
  std::shared_ptr<FakeBrushRenderer> brush = std::make_shared<FakeBrushRenderer>();
  std::shared_ptr<FakeArrowRenderer> arrow = std::make_shared<FakeArrowRenderer>();
  std::shared_ptr<FakeBlurRenderer> blur = std::make_shared<FakeBlurRenderer>();
  std::shared_ptr<FakeMarkerRenderer> marker = std::make_shared<FakeMarkerRenderer>();
  std::shared_ptr<FakeSelectionFrameRenderer> selection_frame =
      std::make_shared<FakeSelectionFrameRenderer>();
  std::shared_ptr<FakeCursorRenderer> cursor = std::make_shared<FakeCursorRenderer>();
  std::shared_ptr<FakeCropHighlighterRenderer> crop_highlighter =
      std::make_shared<FakeCropHighlighterRenderer>();
  std::shared_ptr<FakeResizePictureRenderer> resize_picture =
      std::make_shared<FakeResizePictureRenderer>();
  std::shared_ptr<FakeImageFrameRenderer> image_frame = std::make_shared<FakeImageFrameRenderer>();
  // Every renderer of a "Create" kind made so far.
  std::vector<std::shared_ptr<FakePictureRenderer>> pictures;
  std::vector<std::shared_ptr<FakeBackImageRenderer>> back_images;
  std::vector<std::shared_ptr<FakeTextRenderer>> texts;
};

}  // namespace velmora_test
