#include "velmora/render/renderers/LineRenderer.h"

#include <cmath>

#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

namespace {

Point RoundedPoint(const Point& point) { return Point{std::round(point.x), std::round(point.y)}; }

}  // namespace

LineRenderer::LineRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : BasicRenderer(opengl_data) {}

bool LineRenderer::IsReady() const { return BasicRenderer::IsReady(); }

void LineRenderer::Render(const Point& start, const Point& end, const ShapeProperties& properties,
                          const IConversions& conversions) {
  const Point first = RoundedPoint(conversions.StagePointToImage(start));
  const Point second = RoundedPoint(conversions.StagePointToImage(end));
  float thickness = std::round(conversions.StageLengthToImage(properties.line_width));
  if (std::fmod(thickness, 2.0f) != 0.0f) thickness += 1.0f;
  const float zoom = conversions.GetScale();
  const Matrix4& stage = conversions.GetImageMatrix();
  if (!CheckFinite(
          IsUsable(conversions) && IsFinite(first) && IsFinite(second) && IsFinite(thickness),
          "LineRenderer")) {
    return;
  }
  opengl_data->alpha_blending->EnableVisualBlend();
  DrawSegment(first, second, properties.color, stage, true, thickness, zoom);
  opengl_data->alpha_blending->Disable();
}

void LineRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                             const Point& start, const Point& end,
                             const ShapeProperties& properties, const IConversions& conversions) {
  const Color color = MakeHitColor(opengl_data->hit_color_codec, hit_kind, id, sub_id);
  const Point first = conversions.StagePointToImage(start);
  const Point second = conversions.StagePointToImage(end);
  const float thickness = conversions.StageLengthToImage(properties.line_width);
  const float zoom = conversions.GetScale();
  const Matrix4& stage = conversions.GetImageMatrix();
  if (!CheckFinite(
          IsUsable(conversions) && IsFinite(first) && IsFinite(second) && IsFinite(thickness),
          "LineRenderer")) {
    return;
  }
  DrawSegment(first, second, color, stage, false, thickness, zoom);
}

}  // namespace velmora
