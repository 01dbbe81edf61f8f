/*
 * Draws an arrow as a series of triangle fans: two barbs, two inner head halves, the shaft with
 * its tail, and the tip. Points are first converted to image space, where ArrowOutline lays the
 * arrow along +x, and the model matrix turns the vertices into place. Fills gather in the main
 * buffer and edge fringes in the supplementary one; both belong to the shared OpenGLData, so each
 * piece clears, fills and draws before the next begins. Hit drawing takes the same path with one
 * flat colour and no fringes.
 */
#include "velmora/render/renderers/ArrowRenderer.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/ArrowAAProgram.h"
#include "velmora/render/gl/ArrowProgram.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

namespace {

// The head's outer edges slope at about 30 degrees, so their normals stand at about 60. A barb's
// round end starts at that normal and runs a half turn, to 240 degrees.
constexpr float kThirdPi = 1.0471975f;
constexpr float kFourThirdsPi = 4.1887898f;
constexpr float kSine60 = 0.8660254f;
// The arc steps of the round ends: at most 7.5 degrees.
constexpr float kCoarsestArcStep = 0.13089968f;
constexpr float kGradientLowerLimit = 0.4f;
constexpr float kGradientUpperLimit = 0.6f;

Color ArrowLight(const Color& color) {
  return Color(std::min(1.0f, 1.04f * color.GetRed()), std::min(1.0f, 1.04f * color.GetGreen()),
               std::min(1.0f, 1.04f * color.GetBlue()), 1.0f);
}

Color ArrowDark(const Color& light) {
  return Color(std::max(0.0f, light.GetRed() - 0.08f), std::max(0.0f, light.GetGreen() - 0.08f),
               std::max(0.0f, light.GetBlue() - 0.08f), 1.0f);
}

// Works on the caller's own points, so it still gives a box when the converted ones are unusable;
// ends that aren't finite give a default Rect.
Rect ArrowEndsBox(const Point& a, const Point& b) {
  return IsFinite(a) && IsFinite(b) ? Rect::Normalized(a, b) : Rect{};
}

}  // namespace

ArrowRenderer::ArrowRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

// Looks at the data pointer only; the programs and the fringe texture are checked when a piece is
// drawn.
bool ArrowRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[ArrowRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

void ArrowRenderer::Render(const Point& tail, const Point& head, const ShapeProperties& properties,
                           const IConversions& conversions) {
  const float thickness = conversions.StageLengthToImage(properties.line_width);
  const Point start = conversions.StagePointToImage(tail);
  const Point end = conversions.StagePointToImage(head);
  // Tested before blending is switched on, so this early return leaves the blend state as it was.
  if (!CheckFinite(IsUsable(conversions) && IsFinite(start) && IsFinite(end) && IsFinite(thickness),
                   "ArrowRenderer")) {
    return;
  }
  opengl_data_->alpha_blending->EnableVisualBlend();
  DrawArrow(start, end, properties.color, true, thickness, true, conversions);
  opengl_data_->alpha_blending->Disable();
}

// Leaves blending alone and asks for neither fringes nor gradient: the colour encodes the ids, and
// a mixed edge pixel would decode to something else.
void ArrowRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                              const Point& tail, const Point& head,
                              const ShapeProperties& properties, const IConversions& conversions) {
  const float thickness = conversions.StageLengthToImage(properties.line_width);
  const Color color = MakeHitColor(opengl_data_->hit_color_codec, hit_kind, id, sub_id);
  const Point start = conversions.StagePointToImage(tail);
  const Point end = conversions.StagePointToImage(head);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(start) && IsFinite(end) && IsFinite(thickness),
                   "ArrowRenderer")) {
    return;
  }
  DrawArrow(start, end, color, false, thickness, false, conversions);
}

Rect ArrowRenderer::GetBounds(const Point& tail, const Point& head,
                              const ShapeProperties& properties, const IConversions& conversions) {
  const float thickness = conversions.StageLengthToImage(properties.line_width);
  const Point start = conversions.StagePointToImage(tail);
  const Point end = conversions.StagePointToImage(head);
  ArrowOutline outline;
  if (!IsFinite(start) || !IsFinite(end) || !IsFinite(thickness) ||
      !ArrowOutline::Build(start, end, thickness, outline)) {
    return ArrowEndsBox(tail, head);
  }
  const float s = outline.tail_radius;
  // The model matrix turns about the tail centre, so the square round the tail's disc needs no
  // transform.
  Rect box(start.x - s, start.y - s, start.x + s, start.y + s);
  const float r = outline.barb_radius;
  // The frame's extreme points: the tip, the outer points, and the top and bottom of the barbs'
  // round ends.
  for (const Point& point : {outline.tip, outline.upper.outer, outline.lower.outer,
                             Point{outline.upper.barb_centre.x, outline.upper.barb_centre.y + r},
                             Point{outline.lower.barb_centre.x, outline.lower.barb_centre.y - r}}) {
    const Point placed = TransformPoint(outline.model, point);
    box.min = Point{std::min(box.min.x, placed.x), std::min(box.min.y, placed.y)};
    box.max = Point{std::max(box.max.x, placed.x), std::max(box.max.y, placed.y)};
  }
  // Normalised after the conversion, so min and max stay in order even if an axis is flipped.
  const Rect back = Rect::Normalized(conversions.ImagePointToStage(box.min),
                                     conversions.ImagePointToStage(box.max));
  return IsFinite(back) ? back : ArrowEndsBox(tail, head);
}

void ArrowRenderer::DrawArrow(const Point& tail, const Point& head, const Color& color,
                              bool fringes, float thickness, bool gradient,
                              const IConversions& conversions) {
  ArrowOutline outline;
  if (!ArrowOutline::Build(tail, head, thickness, outline)) return;
  // Without width there is no outline, and no band for the gradient to run across.
  if (!(thickness > 0.0f)) return;
  OpenGLData& data = *opengl_data_;
  Paint paint;
  paint.color = color;
  paint.gradient = gradient;
  paint.stage = conversions.GetImageMatrix();
  paint.model = outline.model;
  const float r = outline.barb_radius;
  // The band is symmetric about the shaft, so its centre line gets 0.5. For a long arrow of
  // thickness 10 it reaches about 20.3 to either side, which is 2.895 times g = 7.
  paint.gradient_low = outline.lower.barb_centre.y - r;
  paint.gradient_high = outline.upper.barb_centre.y + r;
  // The lighter half faces the top of the view whichever way the arrow points.
  const Color light = ArrowLight(color);
  const Color dark = ArrowDark(light);
  // Build gives angles from -kHalfPi to three times kHalfPi; beyond kHalfPi the rotation turns the
  // frame's upper side downwards, so the colours swap. Vertical arrows count as rightwards.
  const bool rightwards = outline.angle >= -kHalfPi && outline.angle <= kHalfPi;
  paint.upper_color = rightwards ? light : dark;
  paint.lower_color = rightwards ? dark : light;
  // Fringes need their own program; without it the fills are drawn alone.
  paint.fringes = fringes && data.arrow_aa_program && data.arrow_aa_program->IsReady();
  const float zoom = conversions.GetScale();
  // One view pixel in image units, at most half the thickness and at most 1. At zoom 2 a thickness
  // of 10 gives 0.5 and one of 0.6 gives 0.3; at zoom 0.5 the cap of 1 applies.
  paint.fringe = std::min(1.0f, thickness < 2.0f / zoom ? thickness / 2.0f : 1.0f / zoom);
  paint.e = paint.fringes ? paint.fringe : 0.0f;

  Point upper_inner;
  Point upper_outer;
  Point lower_inner;
  Point lower_outer;
  // The barbs come first because the later pieces are built on the inner and outer points they
  // answer.
  DrawBarb(outline.upper, outline.tip, r, kThirdPi, kFourThirdsPi, 1.0f, paint, upper_inner,
           upper_outer);
  DrawBarb(outline.lower, outline.tip, r, -kThirdPi, -kFourThirdsPi, -1.0f, paint, lower_inner,
           lower_outer);
  // The point on the centre line level with the barbs' inner points. The inner halves, the shaft
  // and the tip all use it, so they meet there without a gap.
  const Point axis{upper_inner.x, outline.tail.y};
  DrawHeadInner(upper_inner, outline.upper, 1.0f, axis, outline.tail, paint);
  DrawHeadInner(lower_inner, outline.lower, -1.0f, axis, outline.tail, paint);

  // The tail and the shaft: one fan round the tail's half disc up to the necks.
  const float e = paint.e;
  const Point& upper_neck = outline.upper.neck;
  const Point& lower_neck = outline.lower.neck;
  ClearBuffers(paint);
  AddFill(outline.tail.x, outline.tail.y, paint);
  // The outline starts at the axis point and returns to it after the lower neck, which closes the
  // fan round the tail centre.
  AddFill(axis.x, axis.y, paint);
  AddFill(upper_neck.x, upper_neck.y - e, paint);
  if (paint.fringes) {
    AddFringe(upper_neck.x, upper_neck.y - e, 1.0f, 1.0f, paint);
    AddFringe(upper_neck.x, upper_neck.y + e, 1.0f, 0.0f, paint);
  }
  // Matches the u of the neck's pair. AddArc flips u before each pair, so neighbouring pairs of
  // the strip take opposite ends of the texture's width.
  float u = 1.0f;
  AddArc(outline.tail, outline.tail_radius, kHalfPi, kThreeHalvesPi, paint, u);
  AddFill(lower_neck.x, lower_neck.y + e, paint);
  if (paint.fringes) {
    u = 1.0f - u;
    AddFringe(lower_neck.x, lower_neck.y + e, u, 1.0f, paint);
    AddFringe(lower_neck.x, lower_neck.y - e, u, 0.0f, paint);
  }
  AddFill(axis.x, axis.y, paint);
  DrawFan(paint);
  if (paint.fringes) DrawFringe(GL_TRIANGLE_STRIP, paint);

  // The tip between the barbs' inner points.
  const Point& tip = outline.tip;
  if (paint.fringes) {
    // With fringes the whole tip goes through the fringe program, so only the supplementary buffer
    // is used. Across the edge v runs from 1 at the inner points to 0 at the outer ones, with 0.5
    // at the tip itself.
    data.extensible_buffer_supplementary->Clear();
    AddFringe(tip.x, tip.y, 0.0f, 0.5f, paint);
    AddFringe(upper_outer.x, upper_outer.y, 1.0f, 0.0f, paint);
    AddFringe(upper_inner.x, upper_inner.y, 1.0f, 1.0f, paint);
    AddFringe(axis.x, axis.y, 1.0f, 1.0f, paint);
    AddFringe(lower_inner.x, lower_inner.y, 1.0f, 1.0f, paint);
    AddFringe(lower_outer.x, lower_outer.y, 1.0f, 0.0f, paint);
    DrawFringe(GL_TRIANGLE_FAN, paint);
  } else {
    data.extensible_buffer_main->Clear();
    AddFill(tip.x, tip.y, paint);
    AddFill(upper_inner.x, upper_inner.y, paint);
    AddFill(axis.x, axis.y, paint);
    AddFill(lower_inner.x, lower_inner.y, paint);
    DrawFan(paint);
  }
}

// Fills a fan round the barb's centre: from near the tip, along the round end, to the neck and
// back. The fringe strip follows the same path but stays open between neck and tip, where the barb
// joins the inner head. A sign of -1 mirrors the offsets for the lower barb, whose angles are
// negative too.
void ArrowRenderer::DrawBarb(const ArrowOutline::Side& side, const Point& tip, float radius,
                             float start_angle, float end_angle, float sign, const Paint& paint,
                             Point& inner_tip, Point& outer_tip) {
  const float e = paint.e;
  ClearBuffers(paint);
  // Steps back from the tip by 2e along the 30 degree edge, then by e along the normal, inwards
  // here and outwards for outer_tip. With e = 1 and sign 1 the offsets are about (-2.23, 0.13) and
  // (-1.23, 1.87). Without fringes e is 0 and both points are the tip.
  inner_tip =
      Point{tip.x - 2.0f * e * kSine60 - 0.5f * e, tip.y + sign * (2.0f * e * 0.5f - kSine60 * e)};
  outer_tip =
      Point{tip.x - 2.0f * e * kSine60 + 0.5f * e, tip.y + sign * (kSine60 * e + 2.0f * e * 0.5f)};
  // The rear edge faces the other way, so here the outer point lies against the normal and the
  // inner point along it.
  const Point neck_outer{side.neck.x - 0.5f * e, side.neck.y - sign * kSine60 * e};
  const Point neck_inner{side.neck.x + 0.5f * e, side.neck.y + sign * kSine60 * e};
  const Point& centre = side.barb_centre;
  AddFill(centre.x, centre.y, paint);
  AddFill(inner_tip.x, inner_tip.y, paint);
  if (paint.fringes) {
    AddFringe(inner_tip.x, inner_tip.y, 0.0f, 1.0f, paint);
    AddFringe(outer_tip.x, outer_tip.y, 0.0f, 0.0f, paint);
  }
  float u = 0.0f;
  AddArc(centre, radius, start_angle, end_angle, paint, u);
  AddFill(neck_inner.x, neck_inner.y, paint);
  if (paint.fringes) {
    u = 1.0f - u;
    AddFringe(neck_inner.x, neck_inner.y, u, 1.0f, paint);
    AddFringe(neck_outer.x, neck_outer.y, u, 0.0f, paint);
  }
  AddFill(inner_tip.x, inner_tip.y, paint);
  DrawFan(paint);
  if (paint.fringes) DrawFringe(GL_TRIANGLE_STRIP, paint);
}

// Fills one half of the head between its barb and the centre line. The corners repeat those of the
// barb and shaft fans, such as the neck moved by e towards the axis, so that no seam shows. It
// lies inside the arrow and gets no fringe.
void ArrowRenderer::DrawHeadInner(const Point& inner_tip, const ArrowOutline::Side& side,
                                  float sign, const Point& axis_point, const Point& tail,
                                  const Paint& paint) {
  const float e = paint.e;
  ClearBuffers(paint);
  const Point& neck = side.neck;
  AddFill(inner_tip.x, inner_tip.y, paint);
  AddFill(side.barb_centre.x, side.barb_centre.y, paint);
  AddFill(neck.x + 0.5f * e, neck.y + sign * kSine60 * e, paint);
  AddFill(neck.x, neck.y, paint);
  AddFill(neck.x, neck.y - sign * e, paint);
  AddFill(tail.x + e, tail.y, paint);
  AddFill(axis_point.x, axis_point.y, paint);
  DrawFan(paint);
}

// Adds the points of an arc, stepping backwards when the end angle is smaller. With fringes the
// fill stops at the inner radius and a strip pair spans from there to the outer one. The caller's
// u is carried on, so the texture keeps alternating past the arc.
void ArrowRenderer::AddArc(const Point& centre, float radius, float start_angle, float end_angle,
                           const Paint& paint, float& u) {
  float step = std::min(ArcStep(radius), kCoarsestArcStep);
  if (end_angle < start_angle) step = -step;
  // Half a step of slack keeps rounding in the repeated additions from dropping the last point.
  // From 60 to 240 degrees in steps of 7.5 the limit is 243.75, which gives 25 points.
  const float limit = end_angle + step / 2.0f;
  for (float angle = start_angle; step > 0.0f ? angle < limit : angle > limit; angle += step) {
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    if (!paint.fringes) {
      AddFill(centre.x + radius * cosine, centre.y + radius * sine, paint);
      continue;
    }
    const float inner = radius - paint.fringe;
    const float outer = radius + paint.fringe;
    AddFill(centre.x + inner * cosine, centre.y + inner * sine, paint);
    u = 1.0f - u;
    AddFringe(centre.x + inner * cosine, centre.y + inner * sine, u, 1.0f, paint);
    AddFringe(centre.x + outer * cosine, centre.y + outer * sine, u, 0.0f, paint);
  }
}

// Appends one vertex of 24 bytes: four position floats, then the gradient pair. In a band from -20
// to 20 a y of 10 gives 0.75. The division relies on DrawArrow having turned away arrows without
// thickness, whose band would be empty.
void ArrowRenderer::AddFill(float x, float y, const Paint& paint) {
  const float g =
      std::clamp((y - paint.gradient_low) / (paint.gradient_high - paint.gradient_low), 0.0f, 1.0f);
  const float position[4] = {x, y, 0.0f, 1.0f};
  const float gradient[2] = {0.0f, g};
  opengl_data_->extensible_buffer_main->AddVec4(position);
  opengl_data_->extensible_buffer_main->AddVec2(gradient);
}

// Appends one vertex of 32 bytes, with the texture coordinate between position and gradient;
// DrawFringe's offsets depend on this order.
void ArrowRenderer::AddFringe(float x, float y, float u, float v, const Paint& paint) {
  const float g =
      std::clamp((y - paint.gradient_low) / (paint.gradient_high - paint.gradient_low), 0.0f, 1.0f);
  const float position[4] = {x, y, 0.0f, 1.0f};
  const float coordinate[2] = {u, v};
  const float gradient[2] = {0.0f, g};
  IReusableBuffer& ring = *opengl_data_->extensible_buffer_supplementary;
  ring.AddVec4(position);
  ring.AddVec2(coordinate);
  ring.AddVec2(gradient);
}

void ArrowRenderer::ClearBuffers(const Paint& paint) {
  opengl_data_->extensible_buffer_main->Clear();
  if (paint.fringes) opengl_data_->extensible_buffer_supplementary->Clear();
}

void ArrowRenderer::DrawFan(const Paint& paint) {
  OpenGLData& data = *opengl_data_;
  IReusableBuffer& main = *data.extensible_buffer_main;
  // A vertex takes two Add calls, so 12 entries make 6 vertices.
  const auto count = static_cast<GLsizei>(main.GetCount() / 2);
  const char* vertices = static_cast<const char*>(main.GetData());
  // The flat path reads the same vertices; the stride of 24 skips the gradient pair.
  if (!paint.gradient) {
    DrawMonochromatic(data, GL_TRIANGLE_FAN, vertices, count, 24, paint.color, paint.stage,
                      paint.model);
    return;
  }
  if (count <= 0 || vertices == nullptr || !data.arrow_program) return;
  ArrowProgram& program = *data.arrow_program;
  program.Use();
  program.stage.SetMatrix4(paint.stage);
  program.model.SetMatrix4(paint.model);
  program.lower_color.SetVector4(paint.lower_color);
  program.upper_color.SetVector4(paint.upper_color);
  program.lower_limit.SetFloat(kGradientLowerLimit);
  program.upper_limit.SetFloat(kGradientUpperLimit);
  program.position.SetPointer(24, vertices);
  program.gradient_position.SetPointer(24, vertices + 16);
  data.gl->DrawArrays(GL_TRIANGLE_FAN, 0, count);
  // Switched off again so that later draws with other programs don't read these arrays.
  program.position.Disable();
  program.gradient_position.Disable();
}

// Draws the edges as strips and the tip as a fan. It needs both the program and the texture, and
// draws nothing if either is absent.
void ArrowRenderer::DrawFringe(GLenum mode, const Paint& paint) {
  OpenGLData& data = *opengl_data_;
  IReusableBuffer& ring = *data.extensible_buffer_supplementary;
  const auto count = static_cast<GLsizei>(ring.GetCount() / 3);
  const char* vertices = static_cast<const char*>(ring.GetData());
  if (count <= 0 || vertices == nullptr || !data.arrow_aa_program || !data.aa_texture) return;
  data.aa_texture->BindTexture();
  ArrowAAProgram& program = *data.arrow_aa_program;
  program.Use();
  program.stage.SetMatrix4(paint.stage);
  program.model.SetMatrix4(paint.model);
  program.lower_color.SetVector4(paint.lower_color);
  program.upper_color.SetVector4(paint.upper_color);
  program.lower_limit.SetFloat(kGradientLowerLimit);
  program.upper_limit.SetFloat(kGradientUpperLimit);
  program.position.SetPointer(32, vertices);
  program.tex_coord.SetPointer(32, vertices + 16);
  program.gradient_position.SetPointer(32, vertices + 24);
  data.gl->DrawArrays(mode, 0, count);
  program.position.Disable();
  program.tex_coord.Disable();
  program.gradient_position.Disable();
}

}  // namespace velmora
