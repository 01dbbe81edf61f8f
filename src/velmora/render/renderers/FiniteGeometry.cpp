/*
 * Reduces points, rectangles, matrices and lists to a test of each float, so one NaN or infinity
 * fails the whole value. Renderers combine these tests and pass the result through CheckFinite,
 * which logs a failure and returns the result for an early exit.
 */
#include "velmora/render/renderers/FiniteGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"

namespace velmora {

bool IsFinite(float value) { return std::isfinite(value); }

bool IsFinite(const Point& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

bool IsFinite(const Rect& rect) { return IsFinite(rect.min) && IsFinite(rect.max); }

bool IsFinite(const Matrix4& matrix) {
  return std::all_of(matrix.m.begin(), matrix.m.end(), [](float v) { return std::isfinite(v); });
}

bool AreFinite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// An empty list passes, so callers that need points must check the count themselves.
bool AreFinite(const std::vector<Point>& points) {
  return std::all_of(points.begin(), points.end(), [](const Point& p) { return IsFinite(p); });
}

bool IsUsable(const IConversions& conversions) {
  const float zoom = conversions.GetScale();
  // The comparison already rejects NaN, zero and negative zooms; the finite test adds positive
  // infinity.
  return std::isfinite(zoom) && zoom > 0.0f && IsFinite(conversions.GetImageMatrix()) &&
         IsFinite(conversions.GetViewMatrix());
}

bool CheckFinite(bool finite, const char* who) {
  if (finite) return true;
  std::string message("[");
  message += who;
  message += "] Not drawn: its geometry is not finite";
  LogCritical(message);
  return false;
}

}  // namespace velmora
