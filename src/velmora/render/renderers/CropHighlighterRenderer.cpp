/*
 * Shades the view around a crop rectangle with a single ring-shaped strip, and fills the rectangle
 * itself for hit testing. Both paths first convert the rectangle from stage to image coordinates.
 * The visible path then applies the image matrix on the CPU, since it has to clamp in clip
 * coordinates, and draws with identity matrices; the hit path hands that matrix to the program
 * instead.
 */
#include "velmora/render/renderers/CropHighlighterRenderer.h"

#include <glad/gl.h>

#include <algorithm>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

namespace {
const Color kCropShade(0.0f, 0.0f, 0.0f, 0.3f);
}  // namespace

CropHighlighterRenderer::CropHighlighterRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

bool CropHighlighterRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[CropHighlighterRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

void CropHighlighterRenderer::Render(const Rect& rect, const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  // The rectangle in clip coordinates, clamped to the view: a side past the view's edge
  // leaves no strip there.
  const Rect area = conversions.StageRectToImage(rect);
  const Point a = TransformPoint(conversions.GetImageMatrix(), area.min);
  const Point b = TransformPoint(conversions.GetImageMatrix(), area.max);
  // The check has to come before the clamping: std::clamp passes a NaN through and would turn an
  // infinity into an edge that looks valid.
  if (!CheckFinite(IsUsable(conversions) && IsFinite(a) && IsFinite(b),
                   "CropHighlighterRenderer")) {
    return;
  }
  // A left side at -1.4 becomes -1, the same x as the outer corners, so the triangles on that side
  // have no area.
  const float l = std::clamp(a.x, -1.0f, 1.0f);
  const float bottom = std::clamp(a.y, -1.0f, 1.0f);
  const float r = std::clamp(b.x, -1.0f, 1.0f);
  const float top = std::clamp(b.y, -1.0f, 1.0f);
  // Outer and inner corners alternate: bottom left, top left, top right, bottom right, then the
  // first pair again to close the ring. That makes ten vertices and eight triangles, two for each
  // side.
  const float ring[40] = {-1.0f, -1.0f, 0.0f,  1.0f,  l,    bottom, 0.0f, 1.0f,   -1.0f, 1.0f,
                          0.0f,  1.0f,  l,     top,   0.0f, 1.0f,   1.0f, 1.0f,   0.0f,  1.0f,
                          r,     top,   0.0f,  1.0f,  1.0f, -1.0f,  0.0f, 1.0f,   r,     bottom,
                          0.0f,  1.0f,  -1.0f, -1.0f, 0.0f, 1.0f,   l,    bottom, 0.0f,  1.0f};
  data.alpha_blending->EnableDarkening();
  DrawMonochromatic(data, GL_TRIANGLE_STRIP, ring, 10, 16, kCropShade, data.identity_matrix,
                    data.identity_matrix);
  data.alpha_blending->Disable();
}

void CropHighlighterRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                                        const Rect& rect, const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  // While cropping nothing but the crop rectangle can be hit.
  data.gl->ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // Clearing comes before the geometry check, so a rectangle that is not finite leaves a target
  // with nothing to hit rather than the previous contents.
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  const Color color = MakeHitColor(data.hit_color_codec, hit_kind, id, sub_id);
  const Rect area = conversions.StageRectToImage(rect);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(area), "CropHighlighterRenderer")) return;
  // Strip order: the left side's two corners, then the right side's, so that the two triangles
  // share a diagonal and fill the rectangle.
  const float quad[16] = {area.min.x, area.max.y, 0.0f, 1.0f, area.min.x, area.min.y, 0.0f, 1.0f,
                          area.max.x, area.max.y, 0.0f, 1.0f, area.max.x, area.min.y, 0.0f, 1.0f};
  DrawMonochromatic(data, GL_TRIANGLE_STRIP, quad, 4, 16, color, conversions.GetImageMatrix(),
                    data.identity_matrix);
}

}  // namespace velmora
