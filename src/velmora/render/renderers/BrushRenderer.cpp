/*
 * Turns a list of stage points into a smooth thick stroke. Finished strokes and hit strokes follow
 * quadratic pieces between the midpoints of neighbouring points, and a stroke being drawn follows
 * Catmull-Rom pieces through the points themselves. Either path feeds samples to AddSample, which
 * widens them into strips in the shared buffers, and FlushStrip draws those in batches, carrying
 * the seam over. Round dots for sharp turns and for both ends come last, because building a dot
 * clears the same buffers. Per-stroke state lives in members, so each stroke resets it first.
 */
#include "velmora/render/renderers/BrushRenderer.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

namespace {

// The measure of a finished stroke: 61 samples on every curve piece.
constexpr int kQuadraticSamples = 61;
// One less than the samples, so that the last one falls exactly on t = 1.
constexpr float kQuadraticSteps = 60.0f;
// Drawing takes at most as many steps per piece, fewer on pieces short on screen: one step for
// every three view pixels along the stroke's outer edge: far below what shows at that scale.
constexpr int kMostCatmullRomSteps = 10;
constexpr float kViewPixelsPerStep = 3.0f;
// Room for one draw's samples: two positions each in the main buffer, four fringe vertices
// each in the fringe buffer, and the carried seam.
constexpr std::size_t kMainReserve = (BrushRenderer::kSamplesPerDraw + 4) * 2 * 16;
// One sample takes 2 x 16 = 32 bytes of the main buffer and 4 x 24 = 96 bytes of the fringe
// buffer.
constexpr std::size_t kFringeReserve = (BrushRenderer::kSamplesPerDraw + 4) * 4 * 24;
constexpr float kShortestTangent = 1e-6f;

Point StrokeMidpoint(const Point& a, const Point& b) {
  return Point{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
}

Point OffsetPoint(const Point& point, const Point& offset) {
  return Point{point.x + offset.x, point.y + offset.y};
}

// The quadratic curve from p0 to p2 pulled towards p1, at t, and its tangent.
Point QuadraticPoint(const Point& p0, const Point& p1, const Point& p2, float t) {
  // The weights add up to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so (0, 0), (10, 10), (20, 0)
  // gives (10, 5).
  const float a = (1.0f - t) * (1.0f - t);
  const float b = 2.0f * t * (1.0f - t);
  const float c = t * t;
  return Point{a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
}

// The derivative of QuadraticPoint: it points from p0 to p1 at t = 0 and from p1 to p2 at t = 1.
// Neighbouring pieces meet at the midpoint of two stroke points, so both have the direction of
// that line there and join without a kink.
Point QuadraticTangent(const Point& p0, const Point& p1, const Point& p2, float t) {
  const float a = -2.0f * (1.0f - t);
  const float b = 2.0f * (1.0f - 2.0f * t);
  const float c = 2.0f * t;
  return Point{a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
}

float VectorLength(const Point& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The angle between two directions, 0 when either vanishes.
float TurnBetween(const Point& a, const Point& b) {
  // The two products scale alike with the lengths, so the directions need no normalising. For (1,
  // 0) and (0, 2) they are 2 and 0, which gives pi/2.
  const float cross = a.x * b.y - a.y * b.x;
  const float dot = a.x * b.x + a.y * b.y;
  return cross == 0.0f && dot == 0.0f ? 0.0f : std::fabs(std::atan2(cross, dot));
}

// Steps for a curve inside the control polygon: its length in view pixels plus what the
// turning adds along the edge half the thickness out, one step per kViewPixelsPerStep.
int CurveSteps(const Point* polygon, int corners, float half, float zoom, int most) {
  float length = 0.0f;
  float turn = 0.0f;
  for (int i = 1; i < corners; ++i) {
    const Point side{polygon[i].x - polygon[i - 1].x, polygon[i].y - polygon[i - 1].y};
    length += VectorLength(side);
    if (i > 1) {
      turn += TurnBetween(
          Point{polygon[i - 1].x - polygon[i - 2].x, polygon[i - 1].y - polygon[i - 2].y}, side);
    }
  }
  // Two sides of 30 units at a right angle with half = 6 and zoom 1 give (60 + 9.42) / 3 = 23.1,
  // so 24 steps; at zoom 0.25 it is 6.
  const float steps = std::ceil((length + turn * half) * zoom / kViewPixelsPerStep);
  // Clamped while still a float, so a huge value does not overflow the conversion to int. The
  // lower bound of 1 matters when all points coincide: callers divide by the number of steps.
  return static_cast<int>(std::clamp(steps, 1.0f, static_cast<float>(most)));
}

}  // namespace

BrushRenderer::BrushRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : BasicRenderer(opengl_data) {}

bool BrushRenderer::IsReady() const { return BasicRenderer::IsReady(); }

void BrushRenderer::Render(const std::vector<Point>& points, const Point& move_offset,
                           bool highlighter, const ShapeProperties& properties, bool being_drawn,
                           const IConversions& conversions) {
  if (points.size() < 2) return;
  opengl_data->alpha_blending->EnableVisualBlend();
  // RenderHit doubles the width in the same way; the two must agree for the hit area to match what
  // is seen.
  const float width = highlighter ? properties.line_width * 2.0f : properties.line_width;
  if (being_drawn) {
    DrawLiveStroke(points, move_offset, properties.color, true, width, conversions);
  } else {
    DrawStroke(points, move_offset, properties.color, true, width, conversions);
  }
  opengl_data->alpha_blending->Disable();
}

void BrushRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                              const std::vector<Point>& points, const Point& move_offset,
                              bool highlighter, const ShapeProperties& properties,
                              const IConversions& conversions) {
  if (points.size() < 2) return;
  const float width = highlighter ? properties.line_width * 2.0f : properties.line_width;
  const Color color = MakeHitColor(opengl_data->hit_color_codec, hit_kind, id, sub_id);
  // Without a fringe and without switching blending on, so that the pixels carry the exact hit
  // colour rather than a mix. The hit follows the finished curve, as there is no live variant
  // here.
  DrawStroke(points, move_offset, color, false, width, conversions);
}

// Bounds of the curve's centre line in the points' own coordinates: neither the line width nor a
// move offset is included. Fewer than three points make no curve piece, so the box shrinks to the
// first point.
Rect BrushRenderer::GetBounds(const std::vector<Point>& points) {
  if (points.empty()) return Rect{};
  if (points.size() < 3) return IsFinite(points.front()) ? Rect(points[0], points[0]) : Rect{};
  const std::size_t n = points.size();
  bool found = false;
  Rect box;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // The outer pieces reach the real end points, the others run from midpoint to midpoint. Four
    // points make two pieces: from point 0 to the midpoint of 1 and 2, then from there to point 3.
    // DrawStroke cuts the curve in the same way, and the two must stay alike.
    const Point p0 = i == 1 ? points[0] : StrokeMidpoint(points[i - 1], points[i]);
    const Point p2 = i == n - 2 ? points[n - 1] : StrokeMidpoint(points[i], points[i + 1]);
    for (int k = 0; k < kQuadraticSamples; ++k) {
      const Point q = QuadraticPoint(p0, points[i], p2, static_cast<float>(k) / kQuadraticSteps);
      // Samples that are not finite are passed over so they cannot spoil the minimum and maximum;
      // if none is finite the result is an empty Rect{}.
      if (!IsFinite(q)) continue;
      // The first sample starts the box; growing a default one would pull its own corner into the
      // bounds.
      if (!found) {
        box = Rect(q, q);
        found = true;
        continue;
      }
      box.min = Point{std::min(box.min.x, q.x), std::min(box.min.y, q.y)};
      box.max = Point{std::max(box.max.x, q.x), std::max(box.max.y, q.y)};
    }
  }
  return box;
}

// Fills in what all samples of a stroke share and returns false when nothing is to be drawn. The
// colour, stage matrix and thickness are already written by then, but the fringe may not be, so a
// stroke that was refused must not be used.
bool BrushRenderer::Prepare(const std::vector<Point>& points, const Point& offset,
                            const Color& color, bool antialiased, float width,
                            const IConversions& conversions, Stroke& stroke) {
  stroke.color = color;
  stroke.antialiased = antialiased;
  stroke.thickness = std::round(conversions.StageLengthToImage(width));
  // Odd widths go up to the next even one, which makes half the thickness a whole number: 2.6
  // rounds to 3 and becomes 4, while 0.4 rounds to 0 and the stroke is dropped below.
  if (std::fmod(stroke.thickness, 2.0f) != 0.0f) stroke.thickness += 1.0f;
  stroke.stage = conversions.GetImageMatrix();
  bool finite = IsUsable(conversions) && IsFinite(stroke.thickness);
  // All points are converted once before anything is drawn, so a single bad one refuses the whole
  // stroke instead of leaving part of it on screen.
  for (std::size_t i = 0; finite && i < points.size(); ++i) {
    finite = IsFinite(conversions.StagePointToImage(OffsetPoint(points[i], offset)));
  }
  if (!CheckFinite(finite, "BrushRenderer")) return false;
  stroke.fringe = FringeWidth(stroke.thickness, conversions.GetScale());
  return stroke.thickness > 0.0f;
}

void BrushRenderer::DrawStroke(const std::vector<Point>& points, const Point& offset,
                               const Color& color, bool antialiased, float width,
                               const IConversions& conversions) {
  const std::size_t n = points.size();
  // Shorter lists draw nothing, and so leave no hit area either.
  if (n < 4) return;
  Stroke stroke;
  if (!Prepare(points, offset, color, antialiased, width, conversions, stroke)) return;
  opengl_data->extensible_buffer_main->Reset(kMainReserve);
  opengl_data->extensible_buffer_supplementary->Reset(kFringeReserve);
  dots_.clear();
  // Without this a stroke that starts on coinciding points would take over the direction of the
  // previous stroke.
  has_normal_ = false;
  pending_samples_ = 0;
  // Midpoints are taken before the conversion, which maps midpoints to midpoints anyway.
  const auto S = [&](const Point& point) {
    return conversions.StagePointToImage(OffsetPoint(point, offset));
  };
  const float zoom = conversions.GetScale();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const Point p[3] = {S(i == 1 ? points[0] : StrokeMidpoint(points[i - 1], points[i])),
                        S(points[i]),
                        S(i == n - 2 ? points[n - 1] : StrokeMidpoint(points[i], points[i + 1]))};
    const int steps = CurveSteps(p, 3, stroke.thickness / 2.0f, zoom, kQuadraticSamples - 1);
    // Turns are judged within one piece only; across a joint the direction is continuous.
    history_size_ = 0;
    // A piece starts where the last one ended, in the same direction: that sample is there.
    for (int k = i == 1 ? 0 : 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      AddSample(QuadraticPoint(p[0], p[1], p[2], t), QuadraticTangent(p[0], p[1], p[2], t),
                static_cast<float>(k % 2), stroke);
    }
    // The last piece is the one with i = n - 2, and its flush is forced so that no samples remain
    // behind.
    FlushStrip(stroke, i + 2 == n);
  }
  // Dots wait until the strips are out, since DrawDot clears both buffers and would wipe samples
  // still pending.
  for (const Point& dot : dots_) DrawDot(dot, stroke);
  DrawDot(S(points[0]), stroke);
  DrawDot(S(points[n - 1]), stroke);
}

// Each window of four points yields the curve between its two middle ones. With five points the
// windows end at j = 3 and j = 4 and draw 1 to 2 and 2 to 3. Setup, batching and the late dots
// follow the same order as in DrawStroke.
void BrushRenderer::DrawLiveStroke(const std::vector<Point>& points, const Point& offset,
                                   const Color& color, bool antialiased, float width,
                                   const IConversions& conversions) {
  const std::size_t n = points.size();
  if (n < 4) return;
  Stroke stroke;
  if (!Prepare(points, offset, color, antialiased, width, conversions, stroke)) return;
  opengl_data->extensible_buffer_main->Reset(kMainReserve);
  opengl_data->extensible_buffer_supplementary->Reset(kFringeReserve);
  dots_.clear();
  has_normal_ = false;
  pending_samples_ = 0;
  const auto S = [&](const Point& point) {
    return conversions.StagePointToImage(OffsetPoint(point, offset));
  };
  const float zoom = conversions.GetScale();
  std::array<Point, 4> window;
  for (std::size_t j = 0; j < n; ++j) {
    window = {window[1], window[2], window[3], S(points[j])};
    if (j < 3) continue;
    const bool last = j + 1 == n;
    AddCatmullRomSegment(window, stroke, zoom, last);
    FlushStrip(stroke, last);
  }
  for (const Point& dot : dots_) DrawDot(dot, stroke);
  // The curve runs from the second point to the last but one.
  DrawDot(S(points[1]), stroke);
  DrawDot(S(points[n - 2]), stroke);
}

void BrushRenderer::AddCatmullRomSegment(const std::array<Point, 4>& window, const Stroke& stroke,
                                         float zoom, bool last) {
  history_size_ = 0;
  const int steps =
      CurveSteps(window.data(), 4, stroke.thickness / 2.0f, zoom, kMostCatmullRomSteps);
  // Each window's curve ends where the next one starts; the last one ends itself.
  for (int k = 0; k < steps + (last ? 1 : 0); ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(steps);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Weights of the four window points. At t = 0 they are 0, 1, 0, 0 and at t = 1 they are 0, 0,
    // 1, 0, so the curve passes through the two middle points.
    const float b[4] = {-0.5f * t3 + t2 - 0.5f * t, 1.5f * t3 - 2.5f * t2 + 1.0f,
                        -1.5f * t3 + 2.0f * t2 + 0.5f * t, 0.5f * t3 - 0.5f * t2};
    // The derivatives of those weights. The tangent at t = 1 is half of window[3] - window[1],
    // which is also what the next window has at t = 0, so the pieces join smoothly.
    const float d[4] = {-1.5f * t2 + 2.0f * t - 0.5f, 4.5f * t2 - 5.0f * t,
                        -4.5f * t2 + 4.0f * t + 0.5f, 1.5f * t2 - t};
    Point position;
    Point tangent;
    for (int i = 0; i < 4; ++i) {
      position.x += b[i] * window[i].x;
      position.y += b[i] * window[i].y;
      tangent.x += d[i] * window[i].x;
      tangent.y += d[i] * window[i].y;
    }
    AddSample(position, tangent, 0.0f, stroke);
  }
}

void BrushRenderer::AddSample(const Point& position, const Point& tangent, float u,
                              const Stroke& stroke) {
  // Keeps the latest three positions, oldest first, for IsSharpTurn; a new position enters the
  // history even if no vertices follow from it.
  if (history_size_ == 3) {
    history_[0] = history_[1];
    history_[1] = history_[2];
    history_size_ = 2;
  }
  history_[history_size_++] = position;
  // At a sharp turn the strip leaves a notch on its outer side; a dot on the middle sample fills
  // it.
  if (IsSharpTurn()) dots_.push_back(history_[1]);
  // Where the curve stops to turn back its tangent vanishes: the last direction stands in.
  const float length = VectorLength(tangent);
  Point normal;
  // The normal is the unit tangent turned by a quarter: (3, 4) has length 5 and gives (0.8, -0.6).
  // A vanishing length would divide by zero, and an infinite one would flatten the normal to
  // nothing.
  if (length > kShortestTangent && std::isfinite(length)) {
    normal = Point{tangent.y / length, -tangent.x / length};
    last_normal_ = normal;
    has_normal_ = true;
  } else if (has_normal_) {
    normal = last_normal_;
  } else {
    // No direction is known yet at the stroke's start, so this sample adds no vertices and is not
    // counted.
    return;
  }
  IReusableBuffer& main = *opengl_data->extensible_buffer_main;
  IReusableBuffer& ring = *opengl_data->extensible_buffer_supplementary;
  const float half = stroke.thickness / 2.0f;
  ++pending_samples_;
  if (!stroke.antialiased) {
    AddPosition(main, position.x - half * normal.x, position.y - half * normal.y);
    AddPosition(main, position.x + half * normal.x, position.y + half * normal.y);
    return;
  }
  // FringeWidth keeps the fringe within half the thickness, so the inner offset does not go below
  // zero. Thickness 8 with a fringe of 1 has its solid part out to 3 and fades out at 5.
  const float inner = half - stroke.fringe;
  const float outer = half + stroke.fringe;
  const Point minus_inner{position.x - inner * normal.x, position.y - inner * normal.y};
  const Point plus_inner{position.x + inner * normal.x, position.y + inner * normal.y};
  AddPosition(main, minus_inner.x, minus_inner.y);
  AddPosition(main, plus_inner.x, plus_inner.y);
  // The order of minus inner, plus inner, minus outer, plus outer matters: DrawStrokeStrip picks
  // out each side by taking every other vertex.
  AddFringeVertex(ring, minus_inner.x, minus_inner.y, u, 1.0f);
  AddFringeVertex(ring, plus_inner.x, plus_inner.y, u, 1.0f);
  AddFringeVertex(ring, position.x - outer * normal.x, position.y - outer * normal.y, u, 0.0f);
  AddFringeVertex(ring, position.x + outer * normal.x, position.y + outer * normal.y, u, 0.0f);
}

bool BrushRenderer::IsSharpTurn() const {
  if (history_size_ < 3) return false;
  const Point& m = history_[1];
  // Both vectors point away from the middle sample, so a straight path has cosine -1 and a turn of
  // 60 degrees has -0.5. For (0, 0), (1, 0), (1, 1) the cosine is 0, a right-angled turn, and
  // counts as sharp.
  const Point u{history_[0].x - m.x, history_[0].y - m.y};
  const Point w{history_[2].x - m.x, history_[2].y - m.y};
  const float u_length = VectorLength(u);
  const float w_length = VectorLength(w);
  // Coinciding samples have no direction to compare; counting them as sharp costs one more dot and
  // avoids the division by zero.
  if (u_length < kShortestTangent || w_length < kShortestTangent) return true;
  // The path turns by more than 60 degrees at m.
  return (u.x * w.x + u.y * w.y) / (u_length * w_length) > -0.5f;
}

void BrushRenderer::FlushStrip(const Stroke& stroke, bool at_end) {
  // Draws while there is still room for a whole piece of at most kQuadraticSamples samples,
  // because the check is made only between pieces.
  if (!at_end && pending_samples_ < kSamplesPerDraw - kQuadraticSamples) return;
  DrawStrokeStrip(stroke);
  pending_samples_ = 0;
  // The next piece starts where this one ended.
  KeepLastPositions(*opengl_data->extensible_buffer_main, 2);
  IReusableBuffer& ring = *opengl_data->extensible_buffer_supplementary;
  // The fringe buffer counts two per vertex, so 8 stands for the four vertices of one sample. With
  // fewer there is no seam to carry over.
  if (stroke.antialiased && ring.GetCount() >= 8) {
    KeepLastFringeVertices(ring, 4);
  } else {
    ring.Clear();
  }
}

void BrushRenderer::DrawStrokeStrip(const Stroke& stroke) {
  OpenGLData& data = *opengl_data;
  IReusableBuffer& main = *data.extensible_buffer_main;
  IReusableBuffer& ring = *data.extensible_buffer_supplementary;
  DrawMonochromatic(data, GL_TRIANGLE_STRIP, main.GetData(), static_cast<GLsizei>(main.GetCount()),
                    16, stroke.color, stroke.stage, data.identity_matrix);
  // Hit strokes stop here with the solid strip alone.
  if (!stroke.antialiased || ring.GetCount() == 0) return;
  // Every other fringe vertex: the minus side's inner and outer edge, then the plus side's.
  const auto vertices = static_cast<GLsizei>(ring.GetCount() / 4);
  // Ten samples make 40 fringe vertices and a count of 80, so each side has 20. The stride of 48
  // bytes skips the other side's vertex.
  const char* first = static_cast<const char*>(ring.GetData());
  DrawAntialiased(data, GL_TRIANGLE_STRIP, first, vertices, 48, stroke.color, stroke.stage,
                  data.identity_matrix);
  // Starts one vertex, 24 bytes, later, which lands on the plus side's inner edge.
  DrawAntialiased(data, GL_TRIANGLE_STRIP, first + 24, vertices, 48, stroke.color, stroke.stage,
                  data.identity_matrix);
}

void BrushRenderer::DrawDot(const Point& centre, const Stroke& stroke) {
  OpenGLData& data = *opengl_data;
  // A copy, as AddDiscFan may switch it off for this dot while the stroke's own setting has to
  // stay.
  bool antialiased = stroke.antialiased;
  AddDiscFan(centre, antialiased, stroke.thickness / 2.0f, stroke.fringe);
  IReusableBuffer& main = *data.extensible_buffer_main;
  IReusableBuffer& ring = *data.extensible_buffer_supplementary;
  DrawMonochromatic(data, GL_TRIANGLE_FAN, main.GetData(), static_cast<GLsizei>(main.GetCount()),
                    16, stroke.color, stroke.stage, data.identity_matrix);
  if (antialiased) {
    DrawAntialiased(data, GL_TRIANGLE_STRIP, ring.GetData(),
                    static_cast<GLsizei>(ring.GetCount() / 2), 24, stroke.color, stroke.stage,
                    data.identity_matrix);
  }
}

}  // namespace velmora
