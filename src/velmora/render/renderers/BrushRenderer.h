#pragma once

#include <array>
#include <memory>
#include <vector>

#include "velmora/render/IBrushRenderer.h"
#include "velmora/render/renderers/BasicRenderer.h"

namespace velmora {

// Pencil strokes, shared by every stroke of an editor. A finished stroke is a chain of
// quadratic curves through the midpoints of its points; a stroke still being drawn a
// Catmull-Rom curve through the points themselves (it follows the pointer without waiting for
// the next point). Both are drawn as a triangle strip with round dots at the ends and wherever
// the path turns sharply. Strokes of fewer than four points draw nothing.
// Each curve piece is sampled about every three view pixels (at most 61 samples for a quadratic
// piece, 10 for a Catmull-Rom one), and the strip goes to GL in draws of up to kSamplesPerDraw
// samples, so a stroke of any length costs vertices in proportion to its length on screen.
class BrushRenderer : public IBrushRenderer, private BasicRenderer {
 public:
  explicit BrushRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const std::vector<Point>& points, const Point& move_offset, bool highlighter,
              const ShapeProperties& properties, bool being_drawn,
              const IConversions& conversions) override;
  // Always the finished curve, without fringe.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                 const std::vector<Point>& points, const Point& move_offset, bool highlighter,
                 const ShapeProperties& properties, const IConversions& conversions) override;
  // The box of the finished curve through the points as given (no offset, no conversion):
  // empty without points, the first point for fewer than three.
  Rect GetBounds(const std::vector<Point>& points) override;

  // How many curve samples go into one draw of the strip (several curve pieces at once).
  static constexpr int kSamplesPerDraw = 1024;

 private:
  // What one stroke is drawn with, in output pixels.
  struct Stroke {
    Color color;
    bool antialiased = false;
    float thickness = 0.0f;
    float fringe = 0.0f;
    Matrix4 stage;
  };

  // False (logged) when the stroke's geometry or the conversions are not finite.
  bool Prepare(const std::vector<Point>& points, const Point& offset, const Color& color,
               bool antialiased, float width, const IConversions& conversions, Stroke& stroke);
  void DrawStroke(const std::vector<Point>& points, const Point& offset, const Color& color,
                  bool antialiased, float width, const IConversions& conversions);
  void DrawLiveStroke(const std::vector<Point>& points, const Point& offset, const Color& color,
                      bool antialiased, float width, const IConversions& conversions);
  void AddCatmullRomSegment(const std::array<Point, 4>& window, const Stroke& stroke, float zoom,
                            bool last);
  // One curve sample: its place in the turn history and its vertices across the curve.
  void AddSample(const Point& position, const Point& tangent, float u, const Stroke& stroke);
  bool IsSharpTurn() const;
  // Draws the strip once enough samples wait, or at the end of the stroke.
  void FlushStrip(const Stroke& stroke, bool at_end);
  void DrawStrokeStrip(const Stroke& stroke);
  void DrawDot(const Point& centre, const Stroke& stroke);

  // Scratch of one draw, kept to reuse its memory.
  std::vector<Point> dots_;
  std::array<Point, 3> history_;
  int history_size_ = 0;
  Point last_normal_;
  bool has_normal_ = false;
  int pending_samples_ = 0;
};

}  // namespace velmora
