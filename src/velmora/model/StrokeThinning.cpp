/*
 * Thins a stroke in one pass, comparing each point with the last kept one and with the average
 * step length around it. A running sum of segment lengths follows the point, so the average costs
 * no new walk per point. A kept point becomes the reference for the points after it.
 */
#include "velmora/model/StrokeThinning.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velmora {

namespace {
constexpr std::ptrdiff_t kStrokeWindowBehind = 6;
constexpr std::ptrdiff_t kStrokeWindowAhead = 7;
constexpr float kStrokeTurnCosine = 0.7f;

float StrokeDistance(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The way from `at` back to `last` against the way on to `next`: a sharp turn back.
bool StrokeTurnsBack(const Point& last, const Point& at, const Point& next) {
  const float ux = last.x - at.x;
  const float uy = last.y - at.y;
  const float vx = next.x - at.x;
  const float vy = next.y - at.y;
  const float lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
  // A zero length has no direction, as at the first point, where `at` equals `last`; the negated
  // test also turns NaN away before the division.
  if (!(lengths > 0.0f)) return false;
  return (ux * vx + uy * vy) / lengths >= kStrokeTurnCosine;
}
}  // namespace

std::vector<Point> ThinOutStroke(const std::vector<Point>& points) {
  std::vector<Point> kept;
  if (points.empty()) return kept;
  const auto n = static_cast<std::ptrdiff_t>(points.size());
  // Segment k runs from point k - 1 to point k; the window holds segments lo..hi.
  const auto segment = [&points](std::ptrdiff_t k) {
    return StrokeDistance(points[static_cast<std::size_t>(k - 1)],
                          points[static_cast<std::size_t>(k)]);
  };
  kept.push_back(points.front());
  Point last = points.front();
  double window_sum = 0.0;
  std::ptrdiff_t lo = 1;
  std::ptrdiff_t hi = 0;
  for (std::ptrdiff_t j = 0; j < n; ++j) {
    // For j = 10 in a long stroke the window is segments 4 to 17, seven leading to the point and
    // seven leading on; near the ends it shrinks.
    const std::ptrdiff_t want_lo = std::max<std::ptrdiff_t>(1, j - kStrokeWindowBehind);
    const std::ptrdiff_t want_hi = std::min<std::ptrdiff_t>(j + kStrokeWindowAhead, n - 1);
    while (hi < want_hi) window_sum += segment(++hi);
    while (lo < want_lo) window_sum -= segment(lo++);
    const std::ptrdiff_t count = hi - lo + 1;
    const float average =
        count > 0 ? static_cast<float>(window_sum / static_cast<double>(count)) : 0.0f;
    // An average step of 4 gives (40 + 51) / 10 = 9.1.
    const float threshold = (average * 10.0f + 51.0f) / 10.0f;
    const Point& at = points[static_cast<std::size_t>(j)];
    const bool is_last = j == n - 1;
    // The order matters: is_last stops the evaluation before point j + 1, which does not exist for
    // the last point, is read.
    if (StrokeDistance(last, at) >= threshold || is_last ||
        StrokeTurnsBack(last, at, points[static_cast<std::size_t>(j + 1)])) {
      kept.push_back(at);
      last = at;
    }
  }
  return kept;
}

}  // namespace velmora
