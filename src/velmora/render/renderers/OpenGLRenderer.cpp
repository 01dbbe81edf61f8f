#include "velmora/render/renderers/OpenGLRenderer.h"

#include <glad/gl.h>

#include <algorithm>
#include <limits>
#include <new>

#include "velmora/IImageWriter.h"
#include "velmora/Log.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/render/IImageFrameRenderer.h"
#include "velmora/render/IRenderingScenario.h"
#include "velmora/render/gl/IActivation.h"
#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IFrontLayer.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/ImagePart.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/ImageFrameRenderer.h"
#include "velmora/render/renderers/NormalRenderingScenario.h"
#include "velmora/render/renderers/RenderingPasses.h"
#include "velmora/render/renderers/ResizeRenderingScenario.h"
#include "velmora/render/renderers/ShadowRenderer.h"
#include "velmora/render/renderers/VisualRenderersFactory.h"
#include "velmora/text/IFontChain.h"

namespace velmora {

namespace {

// How far beyond a tile the picture is drawn for it: more than a blur reaches.
constexpr std::uint32_t kTileBleed = 20;
// Smaller tiles (windows) are drawn without the border: it would leave too little of them.
constexpr std::uint32_t kMinimumBledTile = 2 * kTileBleed + 16;
// Window pixels round an element's bounds that still count as its own (anti-aliased fringes).
constexpr float kCullingMargin = 4.0f;

}  // namespace

OpenGLRenderer::OpenGLRenderer(const std::shared_ptr<IActivation>& activation,
                               const std::shared_ptr<IVisiblePositioning>& visible_positioning,
                               const std::shared_ptr<IScene>& scene,
                               const std::shared_ptr<IFontChain>& font_chain) {
  context_.normal_scenario.reset(new (std::nothrow) NormalRenderingScenario());
  context_.resize_scenario.reset(new (std::nothrow) ResizeRenderingScenario());
  rendering_scenario_ = context_.normal_scenario;
  context_.scene_ = scene;
  context_.font_chain = font_chain;
  if (activation) {
    context_.opengl_data_.reset(new (std::nothrow) OpenGLData(
        activation->GetOpenGL(), activation->GetEnvironment(), activation->GetOpenGLManager()));
    context_.front_layer_ = activation->GetFrontLayer();
  }
  const auto& data = context_.opengl_data_;
  if (data && data->opengl_manager && visible_positioning) {
    IOpenGLManager& manager = *data->opengl_manager;
    const Size window = visible_positioning->GetWindowSize();
    context_.back_layer_ = manager.CreateBackLayer(window);
    context_.base_layer_ = manager.CreateBackLayer(window);
    context_.hit_layer_ = manager.GetHitLayer(window);
    context_.duplication_layer_ = manager.GetDuplicationLayer(window);
    context_.rendering_layer_ = manager.CreateRenderingLayer(window);
  }
  context_.image_frame_renderer.reset(new (std::nothrow) ImageFrameRenderer(data));
}

bool OpenGLRenderer::IsReady() const {
  if (!context_.IsReady()) {
    LogCritical("[OpenGLRenderer] context_ is not ready");
    return false;
  }
  if (!rendering_scenario_) {
    LogCritical("[OpenGLRenderer] rendering_scenario_ is nullptr");
    return false;
  }
  return true;
}

void OpenGLRenderer::Resize(const Size& size) {
  if (context_.front_layer_) context_.front_layer_->Resize(size);
  if (context_.back_layer_) context_.back_layer_->Resize(size);
  if (context_.base_layer_) context_.base_layer_->Resize(size);
  if (context_.hit_layer_) context_.hit_layer_->Resize(size);
  if (context_.duplication_layer_) context_.duplication_layer_->Resize(size);
  if (context_.rendering_layer_) context_.rendering_layer_->Resize(size);
}

void OpenGLRenderer::AddRenderConsiderable(const std::shared_ptr<IRenderConsiderable>& part) {
  considerables_.Add(part);
}

bool OpenGLRenderer::IsChanged() const { return considerables_.IsChanged(); }

std::shared_ptr<IVisualRenderersFactory> OpenGLRenderer::CreateVisualRenderersFactory() {
  return std::shared_ptr<IVisualRenderersFactory>(
      new (std::nothrow) VisualRenderersFactory(context_.opengl_data_, context_.font_chain));
}

bool OpenGLRenderer::GetLastFrameChange(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                        std::int32_t* height) const {
  if (context_.presented_whole) return false;
  const PixelBox& box = context_.presented;
  if (x != nullptr) *x = box.x0;
  if (y != nullptr) *y = box.y0;
  if (width != nullptr) *width = box.IsEmpty() ? 0 : box.x1 - box.x0;
  if (height != nullptr) *height = box.IsEmpty() ? 0 : box.y1 - box.y0;
  return true;
}

ResultCode OpenGLRenderer::Render(const std::shared_ptr<IConversions>& conversions) {
  // Until a frame says what it drew, it may have drawn anywhere.
  context_.presented_whole = true;
  if (considerables_.IsChanged()) hits_stale_ = true;
  considerables_.ResetChanged();
  if (!rendering_scenario_) {
    LogCritical("[OpenGLRenderer] rendering_scenario_ is nullptr");
    return result::kExpired;
  }
  const bool hits_missing = !context_.hit_layer_ || !context_.hit_layer_->IsValid();
  const bool draw_hits = hit_rendering_ && (hits_stale_ || hits_missing);
  const ResultCode done = rendering_scenario_->Render(context_, draw_hits, conversions);
  if (draw_hits && done == result::kDone) hits_stale_ = false;
  return done;
}

bool OpenGLRenderer::ReadHit(std::uint32_t x, std::uint32_t y, int& kind, std::uint16_t& id,
                             std::uint8_t& sub_id) {
  if (!hit_rendering_ || !context_.hit_layer_ || !context_.opengl_data_ ||
      !context_.hit_layer_->IsValid()) {
    return false;
  }
  return context_.hit_layer_->ReadHit(x, y, *context_.opengl_data_, kind, id, sub_id);
}

void OpenGLRenderer::DisableHitRendering() {
  hit_rendering_ = false;
  context_.hits_enabled = false;
}

void OpenGLRenderer::EnableHitRendering() {
  hit_rendering_ = true;
  context_.hits_enabled = true;
}

bool OpenGLRenderer::IsHitRenderingEnabled() const { return hit_rendering_; }

void OpenGLRenderer::ToggleFrameOutline() {
  context_.draw_frame_outline = !context_.draw_frame_outline;
  context_.damage.Forget();
}

void OpenGLRenderer::ToggleCombinedLayerView() {
  context_.show_combined_layer = !context_.show_combined_layer;
  context_.damage.Forget();
}

void OpenGLRenderer::SetAntialiasingIntensities(float first, float second) {
  const auto& data = context_.opengl_data_;
  if (!data || !data->opengl_manager) return;
  data->aa_texture = data->opengl_manager->CreateAATexture(first, second);
  // Every edge looks different now.
  context_.damage.Forget();
}

void OpenGLRenderer::DeleteGLObjects() {
  const auto& data = context_.opengl_data_;
  if (data && data->opengl_manager) data->opengl_manager->DeleteAll();
}

void OpenGLRenderer::RecreateGLObjects() {
  const auto& data = context_.opengl_data_;
  if (data && data->opengl_manager) data->opengl_manager->RecreateAll();
  context_.damage.Forget();
  considerables_.MarkChanged();
}

ResultCode OpenGLRenderer::SaveImage(IImageWriter* writer, bool with_shadow,
                                     const std::shared_ptr<IStageMeasures>& stage_measures) {
  if (!stage_measures) {
    LogCritical("[OpenGLRenderer::SaveImage] stage_measures is nullptr");
    return result::kEmptyComposite;
  }
  if (writer == nullptr) {
    LogCritical("[OpenGLRenderer::SaveImage] image_writer is nullptr");
    return result::kBadArgument;
  }
  const Size image_size = stage_measures->GetScaledSize();
  if (image_size.IsEmpty()) {
    LogCritical("[OpenGLRenderer::SaveImage] Can't draw image with empty size");
    return result::kEmptyComposite;
  }
  const std::uint32_t width = image_size.GetWidth();
  const std::uint32_t height = image_size.GetHeight();
  ResultCode result = result::kDone;
  bool shadow = with_shadow;
  if (width < ShadowRenderer::kMinimumWidth || height < ShadowRenderer::kMinimumHeight) {
    LogInformation("[OpenGLRenderer::SaveImage] The image is too small for shadow");
    result = result::kLimited;
    shadow = false;
  }
  const std::uint32_t left = shadow ? ShadowRenderer::kMarginLeft : 0;
  const std::uint32_t right = shadow ? ShadowRenderer::kMarginRight : 0;
  const std::uint32_t top = shadow ? ShadowRenderer::kMarginTop : 0;
  const std::uint32_t bottom = shadow ? ShadowRenderer::kMarginBottom : 0;
  const std::uint64_t output_width = std::uint64_t{left} + right + width;
  const std::uint64_t output_height = std::uint64_t{top} + bottom + height;
  // What the drawing needs is checked before the writer begins: a writer that has begun holds a
  // transparent image of the size, which a host could take for the result.
  const auto& data = context_.opengl_data_;
  const auto& duplication = context_.duplication_layer_;
  if (!data || !data->gl || !duplication || !context_.hit_layer_ || !context_.rendering_layer_ ||
      !context_.scene_) {
    LogCritical("[OpenGLRenderer::SaveImage] context_ is not ready");
    return result::kExpired;
  }
  const Size tile = duplication->GetSize();
  // An empty layer would give tiles of no size: the loops below would never end.
  if (tile.IsEmpty()) {
    LogCritical("[OpenGLRenderer::SaveImage] The duplication layer has no size");
    return result::kExpired;
  }
  if (output_width > std::numeric_limits<std::uint32_t>::max() ||
      output_height > std::numeric_limits<std::uint32_t>::max() ||
      !writer->Begin(0, static_cast<std::uint32_t>(output_width),
                     static_cast<std::uint32_t>(output_height))) {
    LogInformation("[OpenGLRenderer::SaveImage] Image writer is not ready");
    return result::kExpired;
  }
  duplication->Bind();
  data->gl->Viewport(0, 0, static_cast<GLsizei>(tile.GetWidth()),
                     static_cast<GLsizei>(tile.GetHeight()));
  bool complete = true;
  if (shadow) complete = ShadowRenderer::Render(image_size, tile, *writer, *data);
  // Each tile is drawn with a border of the picture round it, read back without it: a blur
  // near the tile's edge then samples what lies beyond, as in one pass, and leaves no seam.
  const std::uint32_t bleed =
      std::min(tile.GetWidth(), tile.GetHeight()) >= kMinimumBledTile ? kTileBleed : 0;
  const std::uint32_t step_x = tile.GetWidth() - 2 * bleed;
  const std::uint32_t step_y = tile.GetHeight() - 2 * bleed;
  // The first part that cannot be had ends the image: the rest would only be drawn to be thrown
  // away with it.
  for (std::uint64_t x0 = 0; complete && x0 < width; x0 += step_x) {
    for (std::uint64_t y0 = 0; complete && y0 < height; y0 += step_y) {
      const auto x1 = static_cast<std::uint32_t>(std::min<std::uint64_t>(x0 + step_x, width));
      const auto y1 = static_cast<std::uint32_t>(std::min<std::uint64_t>(y0 + step_y, height));
      complete = SavePart(static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), x1, y1,
                          bleed, image_size, left, top, *writer, *stage_measures);
    }
  }
  duplication->Invalidate();
  // The tiles were drawn into the texture the hit layer shares.
  context_.hit_layer_->Invalidate();
  considerables_.MarkChanged();
  // A part that is missing leaves transparent pixels in the image: not a saved image.
  if (!complete) return result::kExpired;
  return result;
}

bool OpenGLRenderer::SavePart(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                              std::uint32_t y1, std::uint32_t bleed, const Size& image_size,
                              std::uint32_t left, std::uint32_t top, IImageWriter& writer,
                              const IStageMeasures& stage_measures) {
  if (x1 <= x0 || y1 <= y0) {
    LogCritical("[OpenGLRenderer] Incorrect coordinates. Can't write an image part.");
    return false;
  }
  OpenGLData& data = *context_.opengl_data_;
  IDuplicationLayer& duplication = *context_.duplication_layer_;
  const Size tile = duplication.GetSize();
  // The part's pixels onto the duplication layer, bleed pixels from its bottom-left corner.
  ConversionsValues values;
  values.frame_rect = stage_measures.GetFrameRect();
  values.window_size = tile;
  values.scale_x = stage_measures.GetScaleX();
  values.scale_y = stage_measures.GetScaleY();
  values.zoom = 1.0f;
  values.x_offset = static_cast<float>(bleed) - static_cast<float>(x0);
  values.y_offset = static_cast<float>(bleed) + static_cast<float>(y1) -
                    static_cast<float>(image_size.GetHeight());
  const Conversions conversions(values);
  duplication.Bind();
  data.gl->ClearColor(0, 0, 0, 0);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  // What the layer shows, in stage coordinates: an element wholly outside draws nothing here.
  const Rect drawn = Rect::Normalized(
      conversions.ViewPointToStage(ScreenPoint{0, 0}),
      conversions.ViewPointToStage(ScreenPoint{static_cast<std::int32_t>(tile.GetWidth()),
                                               static_cast<std::int32_t>(tile.GetHeight())}));
  const float margin = conversions.ViewLengthToStage(kCullingMargin);
  if (auto stage = context_.scene_->CreateBackStageIterator()) {
    for (; stage->HasCurrent(); stage->Next()) {
      ISceneElement* element = stage->GetCurrent();
      if (element == nullptr) continue;
      if (element->IsBound() && !element->IsComposite()) {
        const Rect bounds = element->GetBounds(conversions);
        if (bounds.max.x + margin < drawn.min.x || bounds.min.x - margin > drawn.max.x ||
            bounds.max.y + margin < drawn.min.y || bounds.min.y - margin > drawn.max.y) {
          continue;
        }
      }
      if (element->NeedsBackground()) {
        // The tile drawn so far is the picture beneath the element.
        data.duplication_size = tile;
        duplication.BindTexture();
      }
      // A tile is drawn whole: the result image is exact whatever an element reports.
      RenderingPasses::ElementPass(context_, *element, conversions, duplication, true);
    }
  }
  const std::uint32_t width = x1 - x0;
  const std::uint32_t height = y1 - y0;
  ImagePart part(x0 + left, y0 + top, width, height, width * 4);
  if (!part.IsReady()) {
    LogCritical("[OpenGLRenderer::SavePart] image_part is not ready");
    return false;
  }
  duplication.Bind();
  data.gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
  data.gl->ReadPixels(static_cast<GLint>(bleed), static_cast<GLint>(bleed),
                      static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                      GL_UNSIGNED_BYTE, part.GetMutableData());
  part.Reverse();
  writer.WritePart(&part);
  return true;
}

void OpenGLRenderer::UseNormalScenario() {
  if (rendering_scenario_ != context_.normal_scenario && context_.back_layer_) {
    context_.back_layer_->Invalidate();
    if (context_.base_layer_) context_.base_layer_->Invalidate();
  }
  rendering_scenario_ = context_.normal_scenario;
  hits_stale_ = true;
}

void OpenGLRenderer::UseResizeScenario() {
  rendering_scenario_ = context_.resize_scenario;
  hits_stale_ = true;
}

void OpenGLRenderer::HandleMeasuresChanged() {
  if (context_.front_layer_) context_.front_layer_->Invalidate();
  if (context_.back_layer_) context_.back_layer_->Invalidate();
  if (context_.base_layer_) context_.base_layer_->Invalidate();
  if (context_.hit_layer_) context_.hit_layer_->Invalidate();
  if (context_.duplication_layer_) context_.duplication_layer_->Invalidate();
}

}  // namespace velmora
