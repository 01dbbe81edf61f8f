#pragma once

#include <memory>

#include "velmora/Color.h"
#include "velmora/Matrix4.h"
#include "velmora/render/IRectangleRenderer.h"

namespace velmora {

struct OpenGLData;

// Rectangles in their three styles, shared by every rectangle of an editor: an outline of
// four bars with round outer corners, the same filled, or the image frame darkened by 30 %
// round the rectangle (no outline). Bars and corners lie on whole output pixels with an even
// thickness, so only the outer ring needs a fringe.
class RectangleRenderer : public IRectangleRenderer {
 public:
  explicit RectangleRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Rect& rect, RectangleStyle style, const ShapeProperties& properties,
              const IConversions& conversions) override;
  // In view pixels without fringe: the outline band, the whole rectangle when filled (a
  // darkening rectangle is hit on its outline).
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                 RectangleStyle style, const ShapeProperties& properties,
                 const IConversions& conversions) override;

  // The bars, corners and fringe of a rectangle already converted into the matrix's space.
  void DrawFrame(const Rect& rect, const Color& color, bool filled, const Matrix4& matrix,
                 bool fringe, float thickness, float zoom);
  // Darkens the outer rectangle outside the inner one (both in output pixels), the inner one
  // clamped into the outer first.
  void DrawHighlight(const Rect& inner, const Rect& outer, const IConversions& conversions);

 private:
  void AddCornerFan(const Point& centre, const Point& first, const Point& last, bool fringe,
                    float radius, float start_angle, float end_angle, float fringe_width,
                    bool single_step);

  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
