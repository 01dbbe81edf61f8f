/*
 * Draws ovals as sampled Bezier curves, both for the picture and for hits. Render and RenderHit
 * differ in colour, blending and fringe and share DrawOval, which converts the control points to
 * image space, fills two buffers of OpenGLData through AddBezierStroke and draws them. The main
 * buffer holds the solid shape, the supplementary one the fringe that fades its edge. DrawOval
 * resets the buffers it uses, so nothing can be kept in them from one oval to the next.
 */
#include "velmora/render/renderers/OvalRenderer.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

namespace {

constexpr float kSmallestOvalRadius = 0.1f;
constexpr int kSegmentsPerHalf = 100;
// Room for the 201 samples (and the centre of a filled oval).
constexpr std::size_t kFilledMain = 3232;
// Bytes, at 16 a position and 24 a fringe vertex: an outline has 201 * 2 * 16 = 6432, a filled
// oval (201 + 1) * 16 = 3232. The fringe has two vertices a sample when filled and four for an
// outline. All four sizes depend on kSegmentsPerHalf.
constexpr std::size_t kOutlineMain = 6432;
constexpr std::size_t kFilledFringe = 9648;
constexpr std::size_t kOutlineFringe = 19296;

}  // namespace

OvalRenderer::OvalRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

bool OvalRenderer::IsReady() const {
  if (!opengl_data_ || !opengl_data_->IsReady()) {
    LogCritical("[OvalRenderer] opengl_data_ is nullptr or not ready");
    return false;
  }
  return true;
}

void OvalRenderer::Render(const Point& centre, bool filled, const ShapeProperties& properties,
                          const IConversions& conversions, float horizontal_radius,
                          float vertical_radius) {
  opengl_data_->alpha_blending->EnableVisualBlend();
  DrawOval(centre, filled, properties.color, conversions, true, horizontal_radius, vertical_radius,
           properties.line_width);
  opengl_data_->alpha_blending->Disable();
}

void OvalRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                             const Point& centre, bool filled, float horizontal_radius,
                             float vertical_radius, const ShapeProperties& properties,
                             const IConversions& conversions) {
  // The colour carries the kind and the ids, so the fringe stays off: a faded edge would mix it
  // into other values.
  const Color color = MakeHitColor(opengl_data_->hit_color_codec, hit_kind, id, sub_id);
  DrawOval(centre, filled, color, conversions, false, horizontal_radius, vertical_radius,
           properties.line_width);
}

void OvalRenderer::DrawOval(const Point& centre, bool filled, const Color& color,
                            const IConversions& conversions, bool fringe, float horizontal_radius,
                            float vertical_radius, float width) {
  // The control points of the two halves: the curve passes through (cx +- rx, cy) at its
  // middle when the horizontal offset is 4/3 of the radius.
  const float rx = std::max(kSmallestOvalRadius, horizontal_radius) * 4.0f / 3.0f;
  // No 4/3 here, since the curve's ends lie at cy +- ry themselves. A horizontal radius of 30
  // gives rx = 40, and the middle of the curve lies 0.75 * 40 = 30 from the centre.
  const float ry = std::max(kSmallestOvalRadius, vertical_radius);
  const float cx = centre.x;
  const float cy = centre.y;
  const Point stage_points[6] = {{cx, cy + ry}, {cx + rx, cy + ry}, {cx + rx, cy - ry},
                                 {cx, cy - ry}, {cx - rx, cy - ry}, {cx - rx, cy + ry}};
  Point p[6];
  // The radii are tested as they came in: std::max(0.1f, NaN) is 0.1, so the control points would
  // hide a NaN.
  bool finite = IsUsable(conversions) && AreFinite({horizontal_radius, vertical_radius});
  for (int i = 0; i < 6; ++i) {
    p[i] = conversions.StagePointToImage(stage_points[i]);
    finite = finite && IsFinite(p[i]);
  }
  const Point middle = conversions.StagePointToImage(centre);
  const float thickness = conversions.StageLengthToImage(width);
  if (!CheckFinite(finite && IsFinite(middle) && IsFinite(thickness), "OvalRenderer")) return;
  const float pixel = 1.0f / conversions.GetScale();
  // A line thinner than two output pixels gives half its width to the fringe, which keeps the
  // solid part from turning negative: at scale 1 a width of 1 has fringe 0.5, inner 0 and outer 1.
  const float fringe_width = thickness < 2.0f * pixel ? thickness / 2.0f : pixel;

  OpenGLData& data = *opengl_data_;
  IReusableBuffer& main = *data.extensible_buffer_main;
  IReusableBuffer& ring = *data.extensible_buffer_supplementary;
  main.Reset(filled ? kFilledMain : kOutlineMain);
  if (fringe) ring.Reset(filled ? kFilledFringe : kOutlineFringe);
  if (filled) AddPosition(main, middle.x, middle.y);
  // Each half starts where the other ends and both run the same way round, so the strip or fan
  // continues without a break.
  const Point first_half[4] = {p[0], p[1], p[2], p[3]};
  const Point second_half[4] = {p[3], p[4], p[5], p[0]};
  const bool outline = !filled;
  AddBezierStroke(first_half, outline, fringe, thickness, fringe_width, kSegmentsPerHalf, false);
  AddBezierStroke(second_half, outline, fringe, thickness, fringe_width, kSegmentsPerHalf, false);
  // The first sample once more closes the shape.
  AddBezierStroke(first_half, outline, fringe, thickness, fringe_width, kSegmentsPerHalf, true);

  const Matrix4& stage = conversions.GetImageMatrix();
  DrawMonochromatic(data, filled ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, main.GetData(),
                    static_cast<GLsizei>(main.GetCount()), 16, color, stage, data.identity_matrix);
  if (!fringe) return;
  const auto vertices = static_cast<GLsizei>(ring.GetCount() / 2);
  const char* first = static_cast<const char*>(ring.GetData());
  if (filled) {
    DrawAntialiased(data, GL_TRIANGLE_STRIP, first, vertices, 24, color, stage,
                    data.identity_matrix);
    return;
  }
  // Every other vertex: the outer fringe, then the inner one.
  DrawAntialiased(data, GL_TRIANGLE_STRIP, first, vertices / 2, 48, color, stage,
                  data.identity_matrix);
  // Each sample adds its vertices in the order outside, inside, outside, inside, so the stride of
  // 48 stays on one side and the offset of 24 changes to the other.
  DrawAntialiased(data, GL_TRIANGLE_STRIP, first + 24, vertices / 2, 48, color, stage,
                  data.identity_matrix);
}

// Appends samples of one cubic curve. With 100 segments the parameter runs from 0 to 0.99; the end
// point is left out because the next half begins with it. single_sample adds the start point
// alone.
void OvalRenderer::AddBezierStroke(const Point* control, bool outline, bool fringe, float thickness,
                                   float fringe_width, int segments, bool single_sample) {
  if (segments < 1) return;
  IReusableBuffer& main = *opengl_data_->extensible_buffer_main;
  IReusableBuffer& ring = *opengl_data_->extensible_buffer_supplementary;
  const float half = thickness / 2.0f;
  const float inner = half - fringe_width;
  const float outer = half + fringe_width;
  float u = single_sample ? 1.0f : 0.0f;
  const int samples = single_sample ? 1 : segments;
  for (int k = 0; k < samples; ++k) {
    const float s = static_cast<float>(k) / static_cast<float>(segments);
    const float r = 1.0f - s;
    // Bernstein weights of the position and, in d, of its derivative. At s = 0.5 b is 0.125,
    // 0.375, 0.375, 0.125; at s = 0 d is -3, 3, 0, 0, so the tangent points from the first control
    // point to the second.
    const float b[4] = {r * r * r, 3.0f * s * r * r, 3.0f * s * s * r, s * s * s};
    const float d[4] = {-3.0f * r * r, 3.0f * r * r - 6.0f * s * r, 6.0f * s * r - 3.0f * s * s,
                        3.0f * s * s};
    Point position;
    Point tangent;
    for (int i = 0; i < 4; ++i) {
      position.x += b[i] * control[i].x;
      position.y += b[i] * control[i].y;
      tangent.x += d[i] * control[i].x;
      tangent.y += d[i] * control[i].y;
    }
    // The normal points into the ellipse. The tangent never vanishes: the control offsets are
    // at least 0.1 units; a vanishing scale gives a zero normal, and the oval collapses.
    const float length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
    const Point normal = length > 0.0f ? Point{tangent.y / length, -tangent.x / length} : Point{};
    // With a fringe the solid part stops at inner and the fringe runs from there to outer; without
    // one the solid part reaches half. Subtracting the normal gives the outside, the only side a
    // filled oval needs.
    if (fringe) {
      AddPosition(main, position.x - inner * normal.x, position.y - inner * normal.y);
      if (outline) AddPosition(main, position.x + inner * normal.x, position.y + inner * normal.y);
      AddFringeVertex(ring, position.x - inner * normal.x, position.y - inner * normal.y, u, 1.0f);
      if (outline) {
        AddFringeVertex(ring, position.x + inner * normal.x, position.y + inner * normal.y, u,
                        1.0f);
      }
      AddFringeVertex(ring, position.x - outer * normal.x, position.y - outer * normal.y, u, 0.0f);
      if (outline) {
        AddFringeVertex(ring, position.x + outer * normal.x, position.y + outer * normal.y, u,
                        0.0f);
      }
    } else {
      AddPosition(main, position.x - half * normal.x, position.y - half * normal.y);
      if (outline) AddPosition(main, position.x + half * normal.x, position.y + half * normal.y);
    }
    u = 1.0f - u;
  }
}

}  // namespace velmora
