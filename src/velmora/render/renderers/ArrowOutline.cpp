/*
 * Turns two end points and a thickness into the measures of an arrow lying along +x, plus the
 * rotation that puts it in place. Angle and length come first, then the head's divisor, and from
 * that every size of the head.
 */
#include "velmora/render/renderers/ArrowOutline.h"

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

namespace {

// The half turn of an arrow pointing left, as the arrow has always used it.
constexpr float kArrowHalfTurn = 3.1415925f;
constexpr float kShortestArrow = 2.0f;

// The rear point lies 5.7 g behind the tip and the neck about 4.51 g, so the barb sweeps
// backwards.
ArrowOutline::Side MakeArrowSide(const Point& tip, float y0, float g, float sign) {
  ArrowOutline::Side side;
  side.neck = Point{tip.x - 7.92f * 0.57f * g, y0 + sign * 1.14f * g};
  side.rear = Point{tip.x - 5.7f * g, y0 + sign * 2.0f * g};
  side.outer = Point{tip.x - 4.7f * g, y0 + sign * 2.65f * g};
  side.barb_centre =
      Point{(side.rear.x + side.outer.x) / 2.0f, (side.rear.y + side.outer.y) / 2.0f};
  return side;
}

bool ArrowTooSmall() {
  LogInformation("[ArrowRenderer] Can't draw an extremely small arrow");
  return false;
}

}  // namespace

bool ArrowOutline::Build(const Point& tail, const Point& head, float thickness,
                         ArrowOutline& outline) {
  const float dx = head.x - tail.x;
  const float dy = head.y - tail.y;
  // Handled apart so that dy / dx never divides by a dx close to zero.
  const bool same_x = std::fabs(dx) < kSameCoordinate;
  const bool same_y = std::fabs(dy) < kSameCoordinate;
  if (same_x && same_y) return ArrowTooSmall();
  if (same_x) {
    outline.angle = head.y > tail.y ? kHalfPi : -kHalfPi;
    outline.length = std::fabs(dy);
  } else if (same_y) {
    outline.angle = tail.x < head.x ? 0.0f : kArrowHalfTurn;
    outline.length = std::fabs(dx);
  } else {
    // atan covers only the right half plane, hence the half turn for arrows to the left: dx = dy =
    // -1 gives a quarter of pi plus the half turn.
    outline.angle = std::atan(dy / dx) + (head.x < tail.x ? kArrowHalfTurn : 0.0f);
    outline.length = std::sqrt(dx * dx + dy * dy);
  }
  if (outline.length < kShortestArrow) return ArrowTooSmall();
  const float g = 0.7f * thickness;
  // At thickness 10, g is 7 and the limit 84; a length of 42 gives 2, which halves the head.
  outline.head_scale = outline.length < 12.0f * g ? 12.0f * g / outline.length : 1.0f;
  const float k = outline.head_scale;
  outline.tail = tail;
  outline.tip = Point{tail.x + outline.length, tail.y};
  outline.tail_radius = std::min(thickness / 9.0f, thickness / (5.0f * k));
  outline.barb_radius = 0.57f * g / k;
  outline.upper = MakeArrowSide(outline.tip, tail.y, g / k, 1.0f);
  outline.lower = MakeArrowSide(outline.tip, tail.y, g / k, -1.0f);
  outline.model = Matrix4::MakeRotation(outline.angle, tail.x, tail.y);
  return true;
}

}  // namespace velmora
