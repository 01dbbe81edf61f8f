/*
 * Draws rectangles as an outline, filled, or as a shade over the image frame around them. Render
 * works in image space and chooses between DrawHighlight and DrawFrame; RenderHit uses DrawFrame
 * alone, in view space and without fringe. DrawFrame puts the shape together from four bars, an
 * optional inner area and four corner fans. The main buffer holds one fan at a time, while the
 * fringe of all corners gathers in the supplementary buffer and is drawn last as one closed ring.
 * Both buffers belong to OpenGLData, so DrawFrame clears them before use.
 */
#include "velmora/render/renderers/RectangleRenderer.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

namespace {

const Color kHighlightShade(0.0f, 0.0f, 0.0f, 0.3f);

}  // namespace

RectangleRenderer::RectangleRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

bool RectangleRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[RectangleRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

void RectangleRenderer::Render(const Rect& rect, RectangleStyle style,
                               const ShapeProperties& properties, const IConversions& conversions) {
  const Rect converted = conversions.StageRectToImage(rect);
  const float thickness = conversions.StageLengthToImage(properties.line_width);
  const Rect frame = conversions.StageRectToImage(conversions.GetFrameRect());
  // Only the darkening style uses the frame, so a frame that is not finite does not stop the other
  // two.
  if (!CheckFinite(IsUsable(conversions) && IsFinite(converted) && IsFinite(thickness) &&
                       (style != RectangleStyle::DimOutside || IsFinite(frame)),
                   "RectangleRenderer")) {
    return;
  }
  opengl_data_->alpha_blending->EnableVisualBlend();
  if (style == RectangleStyle::DimOutside) {
    DrawHighlight(converted, frame, conversions);
  } else {
    DrawFrame(converted, properties.color, style == RectangleStyle::Filled,
              conversions.GetImageMatrix(), true, thickness, conversions.GetScale());
  }
  opengl_data_->alpha_blending->Disable();
}

void RectangleRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                                  const Rect& rect, RectangleStyle style,
                                  const ShapeProperties& properties,
                                  const IConversions& conversions) {
  const Color color = MakeHitColor(opengl_data_->hit_color_codec, hit_kind, id, sub_id);
  const Rect converted = conversions.StageRectToZoomedImage(rect);
  // Rectangle, thickness and matrix have to belong to the same space, here the view's.
  const float thickness = conversions.StageLengthToView(properties.line_width);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(converted) && IsFinite(thickness),
                   "RectangleRenderer")) {
    return;
  }
  DrawFrame(converted, color, style == RectangleStyle::Filled, conversions.GetViewMatrix(), false,
            thickness, conversions.GetScale());
}

void RectangleRenderer::DrawFrame(const Rect& rect, const Color& color, bool filled,
                                  const Matrix4& matrix, bool fringe, float thickness, float zoom) {
  OpenGLData& data = *opengl_data_;
  // Made whole and then even, so that half is whole too and the edges fall between pixels: 3
  // becomes 4 with half 2. A width that rounds to 0 leaves half at 0, for which AddCornerFan adds
  // nothing.
  float t = std::round(thickness);
  if (std::fmod(t, 2.0f) != 0.0f) t += 1.0f;
  const float half = t / 2.0f;
  const float pixel = 1.0f / zoom;
  const float fringe_width = t < 2.0f * pixel ? t / 2.0f : pixel;
  const float x0 = std::round(rect.min.x);
  const float y0 = std::round(rect.min.y);
  const float x1 = std::round(rect.max.x);
  const float y1 = std::round(rect.max.y);
  const auto draw_quad = [&](float xa, float ya, float xb, float yb) {
    const float quad[16] = {xa, yb, 0.0f, 1.0f, xa, ya, 0.0f, 1.0f,
                            xb, yb, 0.0f, 1.0f, xb, ya, 0.0f, 1.0f};
    DrawMonochromatic(data, GL_TRIANGLE_STRIP, quad, 4, 16, color, matrix, data.identity_matrix);
  };
  // Each bar is centred on an edge and ends at the corner points: with x0 = 10 and half = 2 the
  // left one covers x from 8 to 12. The bars overlap at the inside corners, which come out square;
  // the outside corners are left to the fans.
  draw_quad(x0 - half, y0, x0 + half, y1);
  draw_quad(x1 - half, y0, x1 + half, y1);
  draw_quad(x0, y0 - half, x1, y0 + half);
  draw_quad(x0, y1 - half, x1, y1 + half);
  if (filled) draw_quad(x0, y0, x1, y1);

  // The corners reach a little along the bars so that no seam shows.
  const float p = std::min(1.0f, pixel);
  IReusableBuffer& main = *data.extensible_buffer_main;
  IReusableBuffer& ring = *data.extensible_buffer_supplementary;
  main.Clear();
  ring.Clear();
  const auto draw_corner = [&](const Point& centre, const Point& first, const Point& last,
                               float start_angle, float end_angle) {
    AddCornerFan(centre, first, last, fringe, half, start_angle, end_angle, fringe_width, false);
    DrawMonochromatic(data, GL_TRIANGLE_FAN, main.GetData(), static_cast<GLsizei>(main.GetCount()),
                      16, color, matrix, data.identity_matrix);
    main.Clear();
  };
  // The order matters: the corners follow each other in rising angle, so in the fringe strip the
  // last pair of one corner and the first pair of the next span the straight side between them.
  // Only the main buffer is emptied after each corner.
  draw_corner(Point{x1, y1}, Point{x1 + half, y1 - p}, Point{x1 - p, y1 + half}, 0.0f, kHalfPi);
  draw_corner(Point{x0, y1}, Point{x0 + p, y1 + half}, Point{x0 - half, y1 - p}, kHalfPi, kPi);
  draw_corner(Point{x0, y0}, Point{x0 - half, y0 + p}, Point{x0 + p, y0 - half}, kPi,
              kThreeHalvesPi);
  draw_corner(Point{x1, y0}, Point{x1 - p, y0 - half}, Point{x1 + half, y0 + p}, kThreeHalvesPi,
              kTwoPi);
  if (!fringe) return;
  // The pair at the first corner's start closes the ring.
  AddCornerFan(Point{x1, y1}, Point{x1 + half, y1 - p}, Point{x1 - p, y1 + half}, true, half, 0.0f,
               kHalfPi, fringe_width, true);
  DrawAntialiased(data, GL_TRIANGLE_STRIP, ring.GetData(),
                  static_cast<GLsizei>(ring.GetCount() / 2), 24, color, matrix,
                  data.identity_matrix);
}

void RectangleRenderer::DrawHighlight(const Rect& inner, const Rect& outer,
                                      const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  const Rect& o = outer;
  // Clamped in two steps, here against the near side and in the ring against the far one. With a
  // frame from 0 to 100 and a rectangle from 120 to 150, ix0 is 120 and then 100, and ix1 is 100,
  // so the hole has no width.
  const float ix0 = std::max(inner.min.x, o.min.x);
  const float iy0 = std::max(inner.min.y, o.min.y);
  const float ix1 = std::min(inner.max.x, o.max.x);
  const float iy1 = std::min(inner.max.y, o.max.y);
  // A ring between the outer rectangle and the clamped inner one; a rectangle outside the
  // frame collapses onto the frame's edge and leaves the whole frame dark.
  const Point ring[10] = {{o.min.x, o.min.y}, {std::min(ix0, o.max.x), std::min(iy0, o.max.y)},
                          {o.min.x, o.max.y}, {std::min(ix0, o.max.x), std::max(iy1, o.min.y)},
                          {o.max.x, o.max.y}, {std::max(ix1, o.min.x), std::max(iy1, o.min.y)},
                          {o.max.x, o.min.y}, {std::max(ix1, o.min.x), std::min(iy0, o.max.y)},
                          {o.min.x, o.min.y}, {std::min(ix0, o.max.x), std::min(iy0, o.max.y)}};
  float vertices[40];
  // Outer and inner points alternate and the last pair repeats the first, so the ten vertices give
  // eight triangles, two for each side.
  for (int i = 0; i < 10; ++i) {
    vertices[i * 4] = ring[i].x;
    vertices[i * 4 + 1] = ring[i].y;
    vertices[i * 4 + 2] = 0.0f;
    vertices[i * 4 + 3] = 1.0f;
  }
  DrawMonochromatic(data, GL_TRIANGLE_STRIP, vertices, 10, 16, kHighlightShade,
                    conversions.GetImageMatrix(), data.identity_matrix);
}

// Adds the centre, a point on one bar, the arc and a point on the other bar. single_step stops
// after the first angle, which is enough to repeat the pair that starts the ring. Without fringe
// the supplementary buffer is left alone.
void RectangleRenderer::AddCornerFan(const Point& centre, const Point& first, const Point& last,
                                     bool fringe, float radius, float start_angle, float end_angle,
                                     float fringe_width, bool single_step) {
  if (radius <= 0.0f) return;
  IReusableBuffer& main = *opengl_data_->extensible_buffer_main;
  IReusableBuffer& ring = *opengl_data_->extensible_buffer_supplementary;
  AddPosition(main, centre.x, centre.y);
  AddPosition(main, first.x, first.y);
  const float step = ArcStep(radius);
  float u = 0.0f;
  // The extra half step keeps the end angle in despite rounding in the sum: from 0 to pi/2 in
  // steps of pi/8 the last angle is pi/2, as 5pi/8 lies beyond the limit.
  for (float angle = start_angle; angle < end_angle + step / 2.0f; angle += step) {
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    if (fringe) {
      const float inner = radius - fringe_width;
      const float outer = radius + fringe_width;
      AddPosition(main, centre.x + inner * cosine, centre.y + inner * sine);
      u = 1.0f - u;
      AddFringeVertex(ring, centre.x + inner * cosine, centre.y + inner * sine, u, 1.0f);
      AddFringeVertex(ring, centre.x + outer * cosine, centre.y + outer * sine, u, 0.0f);
    } else {
      AddPosition(main, centre.x + radius * cosine, centre.y + radius * sine);
    }
    if (single_step) break;
  }
  AddPosition(main, last.x, last.y);
}

}  // namespace velmora
