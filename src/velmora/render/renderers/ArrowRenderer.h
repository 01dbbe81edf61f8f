#pragma once

#include <memory>

#include "velmora/Color.h"
#include "velmora/Matrix4.h"
#include "velmora/render/IArrowRenderer.h"
#include "velmora/render/gl/GLTypes.h"
#include "velmora/render/renderers/ArrowOutline.h"

namespace velmora {

struct OpenGLData;

// Arrows, shared by every arrow of an editor: the outline of ArrowOutline in output pixels,
// filled with a two-tone gradient across the arrow (the lighter half always towards the top of
// the view) and fringed for anti-aliasing. Arrows shorter than two output pixels draw nothing.
class ArrowRenderer : public IArrowRenderer {
 public:
  explicit ArrowRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Point& tail, const Point& head, const ShapeProperties& properties,
              const IConversions& conversions) override;
  // The same outline in one colour, without fringes.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& tail,
                 const Point& head, const ShapeProperties& properties,
                 const IConversions& conversions) override;
  // The box of the outline in stage coordinates; the box of the two points for an arrow too
  // small to draw.
  Rect GetBounds(const Point& tail, const Point& head, const ShapeProperties& properties,
                 const IConversions& conversions) override;

 private:
  // What one arrow is drawn with.
  struct Paint {
    Color color;
    Color lower_color;
    Color upper_color;
    bool gradient = false;
    bool fringes = false;
    // The fringe width; e is it with fringes, else 0.
    float fringe = 0.0f;
    float e = 0.0f;
    // The frame y where the gradient runs from 0 to 1.
    float gradient_low = 0.0f;
    float gradient_high = 1.0f;
    Matrix4 stage;
    Matrix4 model;
  };

  void DrawArrow(const Point& tail, const Point& head, const Color& color, bool fringes,
                 float thickness, bool gradient, const IConversions& conversions);
  // One barb; answers its inner and outer points near the tip.
  void DrawBarb(const ArrowOutline::Side& side, const Point& tip, float radius, float start_angle,
                float end_angle, float sign, const Paint& paint, Point& inner_tip,
                Point& outer_tip);
  void DrawHeadInner(const Point& inner_tip, const ArrowOutline::Side& side, float sign,
                     const Point& axis_point, const Point& tail, const Paint& paint);
  void AddArc(const Point& centre, float radius, float start_angle, float end_angle,
              const Paint& paint, float& u);
  void AddFill(float x, float y, const Paint& paint);
  void AddFringe(float x, float y, float u, float v, const Paint& paint);
  void ClearBuffers(const Paint& paint);
  void DrawFan(const Paint& paint);
  void DrawFringe(GLenum mode, const Paint& paint);

  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
