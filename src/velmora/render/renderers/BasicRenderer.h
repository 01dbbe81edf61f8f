#pragma once

#include <memory>

#include "velmora/Color.h"
#include "velmora/Matrix4.h"
#include "velmora/Point.h"

namespace velmora {

struct OpenGLData;

// What the line and the pencil renderers share: the GL data and round-capped thick segments
// with an anti-aliased fringe. Geometry is in output pixels (the conversions' image space),
// drawn with the zoom matrix, so one unit is one view pixel at zoom 1.
class BasicRenderer {
 public:
  explicit BasicRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  // False, logged, while the GL data is missing or not ready.
  bool IsReady() const;

  // Where a segment's geometry is built: along +x from the origin, then turned into place by
  // the rotation about the origin.
  struct SegmentFrame {
    Point origin;
    float length = 0.0f;
    float angle = 0.0f;
    // Horizontal or vertical: the body's edges lie on the pixel grid and need no fringe.
    bool axis_aligned = false;
    // Both ends coincide: two caps make a dot.
    bool point = false;
    Matrix4 rotation;
  };
  static SegmentFrame ComputeSegmentFrame(const Point& first, const Point& second);

  // The fringe width of a stroke: one view pixel, or half the thickness for a stroke thinner
  // than two view pixels.
  static float FringeWidth(float thickness, float zoom);

 protected:
  // One thick segment with round caps; nothing when the thickness is not positive.
  void DrawSegment(const Point& first, const Point& second, const Color& color,
                   const Matrix4& stage, bool antialiased, float thickness, float zoom);
  // A half-disc fan (into the main buffer) and its fringe ring (into the fringe buffer).
  // A fringe wider than the radius turns anti-aliasing off for the caller.
  void AddCapFan(const Point& centre, const Point& first, const Point& last, bool& antialiased,
                 float radius, float start_angle, float end_angle, float fringe, bool single_step);
  // A whole-disc fan and its fringe, the buffers cleared first.
  void AddDiscFan(const Point& centre, bool& antialiased, float radius, float fringe);

  std::shared_ptr<OpenGLData> opengl_data;
};

}  // namespace velmora
