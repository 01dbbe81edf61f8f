#pragma once

#include <initializer_list>
#include <vector>

#include "velmora/Matrix4.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Checks of what the renderers are about to turn into vertices: a value that is not a number
// or infinite (a bad drag, a zero-size picture, a broken zoom) must never reach GL, which would
// draw garbage across the view or nothing at all.
bool IsFinite(float value);
bool IsFinite(const Point& point);
bool IsFinite(const Rect& rect);
bool IsFinite(const Matrix4& matrix);
bool AreFinite(std::initializer_list<float> values);
bool AreFinite(const std::vector<Point>& points);
// A zoom above 0 and finite matrices: what every conversion of a draw relies on.
bool IsUsable(const IConversions& conversions);

// Logs "[who] Not drawn: its geometry is not finite" as critical when finite is false, and
// answers finite.
bool CheckFinite(bool finite, const char* who);

}  // namespace velmora
