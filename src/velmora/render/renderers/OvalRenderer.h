#pragma once

#include <memory>

#include "velmora/Color.h"
#include "velmora/render/IOvalRenderer.h"

namespace velmora {

struct OpenGLData;

// Ovals, shared by every oval of an editor: each half of the ellipse is one cubic Bezier
// curve, sampled 100 times, drawn as a band of the line width (an outline) or as a fan from
// the centre reaching half the width beyond the curve (filled). Radii below 0.1 count as 0.1,
// so an oval made by a click is a dot.
class OvalRenderer : public IOvalRenderer {
 public:
  explicit OvalRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Point& centre, bool filled, const ShapeProperties& properties,
              const IConversions& conversions, float horizontal_radius,
              float vertical_radius) override;
  // The same shape in one colour, without fringe.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& centre,
                 bool filled, float horizontal_radius, float vertical_radius,
                 const ShapeProperties& properties, const IConversions& conversions) override;

 private:
  void DrawOval(const Point& centre, bool filled, const Color& color,
                const IConversions& conversions, bool fringe, float horizontal_radius,
                float vertical_radius, float width);
  void AddBezierStroke(const Point* control, bool outline, bool fringe, float thickness,
                       float fringe_width, int segments, bool single_sample);

  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
