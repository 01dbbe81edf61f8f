#pragma once

#include <cstdint>
#include <memory>

#include "velmora/render/IRenderer.h"
#include "velmora/render/renderers/OpenGLRendererContext.h"
#include "velmora/render/renderers/RenderConsiderablesHolder.h"

namespace velmora {

class IActivation;
class IFontChain;
class IRenderingScenario;
class IScene;
class IVisiblePositioning;

// The scene renderer: draws a frame through the current scenario when asked, answers hits from
// the hit layer, and renders the finished document tile by tile, no tile larger than the
// window, into an image writer. Made with the editor's context current; every missing part is
// left empty for IsReady to report. The result image's tiles are drawn with a border of the
// picture round them, so that a blur shows no seam between them.
class OpenGLRenderer : public IRenderer {
 public:
  OpenGLRenderer(const std::shared_ptr<IActivation>& activation,
                 const std::shared_ptr<IVisiblePositioning>& visible_positioning,
                 const std::shared_ptr<IScene>& scene,
                 const std::shared_ptr<IFontChain>& font_chain);
  OpenGLRenderer(const OpenGLRenderer&) = delete;
  OpenGLRenderer& operator=(const OpenGLRenderer&) = delete;

  bool IsReady() const override;
  void Resize(const Size& size) override;
  void AddRenderConsiderable(const std::shared_ptr<IRenderConsiderable>& part) override;
  bool IsChanged() const override;
  std::shared_ptr<IVisualRenderersFactory> CreateVisualRenderersFactory() override;
  ResultCode Render(const std::shared_ptr<IConversions>& conversions) override;
  bool GetLastFrameChange(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                          std::int32_t* height) const override;
  bool ReadHit(std::uint32_t x, std::uint32_t y, int& kind, std::uint16_t& id,
               std::uint8_t& sub_id) override;
  void DisableHitRendering() override;
  void EnableHitRendering() override;
  bool IsHitRenderingEnabled() const override;
  void ToggleFrameOutline() override;
  void ToggleCombinedLayerView() override;
  void SetAntialiasingIntensities(float first, float second) override;
  void DeleteGLObjects() override;
  void RecreateGLObjects() override;
  // Beyond the codes of IRenderer: 32 also when a tile could not be read back or a shadow part
  // could not be made (the rest is written, but the image is not whole).
  ResultCode SaveImage(IImageWriter* writer, bool with_shadow,
                       const std::shared_ptr<IStageMeasures>& stage_measures) override;
  void UseNormalScenario() override;
  void UseResizeScenario() override;

  // The parts it draws with, for tests and benchmarks that look at one layer.
  const OpenGLRendererContext& GetContext() const { return context_; }

 protected:
  void HandleMeasuresChanged() override;

 private:
  // One tile of the result image, in image pixels with y growing downward, drawn with bleed
  // pixels of the picture round it; false when its pixels could not be had.
  bool SavePart(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                std::uint32_t bleed, const Size& image_size, std::uint32_t left, std::uint32_t top,
                IImageWriter& writer, const IStageMeasures& stage_measures);

  RenderConsiderablesHolder considerables_;
  OpenGLRendererContext context_;
  std::shared_ptr<IRenderingScenario> rendering_scenario_;
  bool hit_rendering_ = true;
  // The document or the view changed since the hit layer was last drawn: the next frame with
  // hit rendering on draws it again. A frame where nothing changed keeps the hits it has.
  bool hits_stale_ = true;
};

}  // namespace velmora
