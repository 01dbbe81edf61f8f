/*
 * Builds round-capped thick segments, half-disc fans and whole-disc fans as vertices in the two
 * extensible buffers of the shared GL data, the main one for solid fill and the supplementary one
 * for the fringe. A segment is laid out along +x from its frame's origin and turned into place by
 * the frame's rotation when drawn. Both buffers are shared state: whatever is pending in them has
 * to be drawn before a disc or a segment clears them.
 */
#include "velmora/render/renderers/BasicRenderer.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

BasicRenderer::BasicRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data(opengl_data) {}

bool BasicRenderer::IsReady() const {
  if (!opengl_data || !opengl_data->IsReady()) {
    LogCritical("[BasicRenderer] opengl_data is nullptr or not ready");
    return false;
  }
  return true;
}

// The origin is the end with the smaller x, so the plain arctangent, which stays between -90 and
// 90 degrees, is enough to aim at the other end. From (3, 4) to (0, 0) the origin is (0, 0), the
// angle atan(4/3), about 0.927, and the length 5.
BasicRenderer::SegmentFrame BasicRenderer::ComputeSegmentFrame(const Point& first,
                                                               const Point& second) {
  SegmentFrame frame;
  const float dx = second.x - first.x;
  const float dy = second.y - first.y;
  const bool same_x = std::fabs(dx) < kSameCoordinate;
  const bool same_y = std::fabs(dy) < kSameCoordinate;
  if (!same_x && !same_y) {
    const bool second_leftmost = second.x <= first.x;
    frame.origin = second_leftmost ? second : first;
    const Point& other = second_leftmost ? first : second;
    // The divisor cannot vanish: this branch is taken only when the x values differ by at least
    // kSameCoordinate.
    frame.angle = std::atan((other.y - frame.origin.y) / (other.x - frame.origin.x));
    frame.length = std::sqrt(dx * dx + dy * dy);
  } else if (!same_x) {
    frame.origin = second.x < first.x ? second : first;
    frame.length = std::fabs(dx);
    frame.axis_aligned = true;
  } else if (!same_y) {
    // The end with the smaller y is the origin because the quarter turn carries +x onto +y. From
    // (5, 10) to (5, 2) the origin is (5, 2) and the length 8.
    frame.origin = second.y < first.y ? second : first;
    frame.length = std::fabs(dy);
    frame.angle = kHalfPi;
    frame.axis_aligned = true;
  } else {
    frame.origin = first;
    frame.point = true;
  }
  frame.rotation = Matrix4::MakeRotation(frame.angle, frame.origin.x, frame.origin.y);
  return frame;
}

// Both cases give the same value where they meet, and the result does not exceed half the
// thickness. At zoom 2 a pixel is 0.5 units: thickness 4 gets a fringe of 0.5, thickness 0.6 gets
// 0.3.
float BasicRenderer::FringeWidth(float thickness, float zoom) {
  const float pixel = 1.0f / zoom;
  return thickness < 2.0f * pixel ? thickness / 2.0f : pixel;
}

void BasicRenderer::DrawSegment(const Point& first, const Point& second, const Color& color,
                                const Matrix4& stage, bool antialiased, float thickness,
                                float zoom) {
  // Written as a negation so that a NaN thickness returns here too.
  if (!(thickness > 0.0f)) return;
  OpenGLData& data = *opengl_data;
  const float half = thickness / 2.0f;
  const float fringe = FringeWidth(thickness, zoom);
  const SegmentFrame frame = ComputeSegmentFrame(first, second);
  const bool body_antialiased = antialiased && !frame.axis_aligned && !frame.point;
  // Not const, because AddCapFan can switch it off through its reference parameter.
  bool caps_antialiased = antialiased;
  const float ox = frame.origin.x;
  const float oy = frame.origin.y;
  const float length = frame.length;
  if (!frame.point) {
    // An anti-aliased body stops inside the fringe, which the caps' ring draws along it.
    const float h = body_antialiased ? half - fringe / 2.0f : half;
    const float quad[16] = {ox,          oy + h, 0.0f, 1.0f, ox,          oy - h, 0.0f, 1.0f,
                            ox + length, oy + h, 0.0f, 1.0f, ox + length, oy - h, 0.0f, 1.0f};
    DrawMonochromatic(data, GL_TRIANGLE_STRIP, quad, 4, 16, color, stage, frame.rotation);
  }
  IReusableBuffer& main = *data.extensible_buffer_main;
  IReusableBuffer& ring = *data.extensible_buffer_supplementary;
  // The ring is cleared once per segment, since both caps add to it and it is drawn as one strip.
  // The main buffer is cleared again before the second cap, as each fan is a draw of its own.
  main.Clear();
  ring.Clear();
  // The caps reach a little into the body so that no seam shows between them.
  const float p = std::min(1.0f, 1.0f / zoom);
  AddCapFan(Point{ox, oy}, Point{ox + p, oy + half}, Point{ox + p, oy - half}, caps_antialiased,
            half, kHalfPi, kThreeHalvesPi, fringe, false);
  DrawMonochromatic(data, GL_TRIANGLE_FAN, main.GetData(), static_cast<GLsizei>(main.GetCount()),
                    16, color, stage, frame.rotation);
  main.Clear();
  AddCapFan(Point{ox + length, oy}, Point{ox + length - p, oy + half},
            Point{ox + length - p, oy - half}, caps_antialiased, half, -kHalfPi, kHalfPi, fringe,
            false);
  DrawMonochromatic(data, GL_TRIANGLE_FAN, main.GetData(), static_cast<GLsizei>(main.GetCount()),
                    16, color, stage, frame.rotation);
  // The left cap runs from its +y side round to -y and the right cap from -y back to +y, so the
  // strip joining them already covers the long -y side. Repeating the first pair adds the +y side.
  // The vertices this call also puts in the main buffer are not drawn.
  if (caps_antialiased) {
    // The pair at the left cap's start closes the ring round the whole capsule.
    AddCapFan(Point{ox, oy}, Point{ox + p, oy + half}, Point{ox + p, oy - half}, caps_antialiased,
              half, kHalfPi, kThreeHalvesPi, fringe, true);
    DrawAntialiased(data, GL_TRIANGLE_STRIP, ring.GetData(),
                    static_cast<GLsizei>(ring.GetCount() / 2), 24, color, stage, frame.rotation);
  }
}

void BasicRenderer::AddCapFan(const Point& centre, const Point& first, const Point& last,
                              bool& antialiased, float radius, float start_angle, float end_angle,
                              float fringe, bool single_step) {
  // Otherwise the inner radius, radius minus fringe, would be negative and the fan would turn
  // inside out.
  if (fringe > radius) antialiased = false;
  IReusableBuffer& main = *opengl_data->extensible_buffer_main;
  IReusableBuffer& ring = *opengl_data->extensible_buffer_supplementary;
  AddPosition(main, centre.x, centre.y);
  AddPosition(main, first.x, first.y);
  const float step = ArcStep(radius);
  // The half step of slack keeps the last sample when the summed angle lands a hair past the end.
  // With a step of pi/8, a half disc has nine samples, and the ninth must not be lost to rounding.
  const float limit = end_angle + step / 2.0f;
  float u = 0.0f;
  for (float angle = start_angle; angle <= limit; angle += step) {
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    if (antialiased) {
      const float inner = radius - fringe;
      const float outer = radius + fringe;
      AddPosition(main, centre.x + inner * cosine, centre.y + inner * sine);
      // Flips between 1 and 0 from one pair to the next; both vertices of a pair share it, while
      // the second coordinate goes from 1 on the inner edge to 0 on the outer.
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

void BasicRenderer::AddDiscFan(const Point& centre, bool& antialiased, float radius, float fringe) {
  IReusableBuffer& main = *opengl_data->extensible_buffer_main;
  IReusableBuffer& ring = *opengl_data->extensible_buffer_supplementary;
  main.Clear();
  if (antialiased) ring.Clear();
  // Tested after the ring has been cleared, so a disc that loses its anti-aliasing here leaves an
  // empty ring.
  if (fringe > radius) antialiased = false;
  const Point start{centre.x, centre.y - radius};
  AddPosition(main, centre.x, centre.y);
  AddPosition(main, start.x, start.y);
  if (antialiased) AddFringeVertex(ring, start.x, start.y, 0.0f, 0.0f);
  const float step = ArcStep(radius);
  float u = 0.0f;
  // The start point stands for the first and the last angle, so the loop covers only those
  // between. With a step of pi/4 it runs from -pi/4 to 5pi/4, seven samples, and the start closes
  // the eighth side.
  for (float angle = -kHalfPi + step; angle <= kThreeHalvesPi - step / 2.0f; angle += step) {
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    if (antialiased) {
      const float inner = radius - fringe;
      const float outer = radius + fringe;
      AddPosition(main, centre.x + inner * cosine, centre.y + inner * sine);
      u = 1.0f - u;
      AddFringeVertex(ring, centre.x + inner * cosine, centre.y + inner * sine, u, 1.0f);
      AddFringeVertex(ring, centre.x + outer * cosine, centre.y + outer * sine, u, 0.0f);
    } else {
      AddPosition(main, centre.x + radius * cosine, centre.y + radius * sine);
    }
  }
  AddPosition(main, start.x, start.y);
  // The ring ends on the single vertex it began with; 1 - u carries the alternation on.
  if (antialiased) AddFringeVertex(ring, start.x, start.y, 1.0f - u, 0.0f);
}

}  // namespace velmora
