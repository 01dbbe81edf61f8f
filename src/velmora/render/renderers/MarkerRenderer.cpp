#include "velmora/render/renderers/MarkerRenderer.h"

#include <glad/gl.h>

#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/ISpecialElement.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/TextureProgram.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

MarkerRenderer::MarkerRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {
  if (!opengl_data_ || !opengl_data_->opengl_manager) return;
  marker_texture_ = opengl_data_->opengl_manager->CreateMarkerImageSmall();
  marker2x_texture_ = opengl_data_->opengl_manager->CreateMarkerImageLarge();
}

bool MarkerRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[MarkerRenderer] opengl_data_ is nullptr");
    return false;
  }
  if (!marker_texture_) {
    LogCritical("[MarkerRenderer] marker_texture_ is nullptr");
    return false;
  }
  if (!marker2x_texture_) {
    LogCritical("[MarkerRenderer] marker2x_texture_ is nullptr");
    return false;
  }
  return true;
}

ISpecialElement& MarkerRenderer::ImageFor(const IConversions& conversions) const {
  return conversions.GetBackingScaleFactor() >= kHighResolution ? *marker2x_texture_
                                                                : *marker_texture_;
}

void MarkerRenderer::Render(const Point& position, const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  ISpecialElement& image = ImageFor(conversions);
  const float w = static_cast<float>(image.GetSize().GetWidth());
  const float h = static_cast<float>(image.GetSize().GetHeight());
  const Point c = conversions.StagePointToZoomedImage(position);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(c), "MarkerRenderer")) return;
  image.BindTexture();
  data.alpha_blending->EnableVisualBlend();
  const float x0 = std::round(c.x - w / 2.0f);
  const float y0 = std::round(c.y - h / 2.0f);
  const float x1 = std::round(c.x + w / 2.0f);
  const float y1 = std::round(c.y + h / 2.0f);
  const float quad[16] = {x0, y1, 0.0f, 1.0f, x0, y0, 0.0f, 1.0f,
                          x1, y1, 0.0f, 1.0f, x1, y0, 0.0f, 1.0f};
  static constexpr float kTexCoords[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  if (data.texture_program) {
    TextureProgram& program = *data.texture_program;
    program.Use();
    program.stage.SetMatrix4(conversions.GetViewMatrix());
    program.model.SetMatrix4(data.identity_matrix);
    program.position.SetPointer(16, quad);
    program.tex_coord.SetPointer(8, kTexCoords);
    data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program.position.Disable();
    program.tex_coord.Disable();
  }
  data.alpha_blending->Disable();
}

void MarkerRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                               const Point& position, const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  const Color color = MakeHitColor(data.hit_color_codec, hit_kind, id, sub_id);
  const ISpecialElement& image = ImageFor(conversions);
  const float w = static_cast<float>(image.GetSize().GetWidth());
  const float h = static_cast<float>(image.GetSize().GetHeight());
  const Point c = conversions.StagePointToZoomedImage(position);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(c), "MarkerRenderer")) return;
  const float x0 = c.x - w / 2.0f;
  const float y0 = c.y - h / 2.0f;
  const float x1 = c.x + w / 2.0f;
  const float y1 = c.y + h / 2.0f;
  const float quad[16] = {x0, y1, 0.0f, 1.0f, x0, y0, 0.0f, 1.0f,
                          x1, y1, 0.0f, 1.0f, x1, y0, 0.0f, 1.0f};
  DrawMonochromatic(data, GL_TRIANGLE_STRIP, quad, 4, 16, color, conversions.GetViewMatrix(),
                    data.identity_matrix);
}

}  // namespace velmora
