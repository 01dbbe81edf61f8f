#pragma once

#include <vector>

#include "velmora/Point.h"

namespace velmora {

// The points of a finished pencil stroke that carry its shape. The first point is kept; a
// later point is kept when it lies at least (average nearby step + 5.1) from the last kept one,
// where the average covers up to seven steps on each side; when the way on turns back sharply at
// it (the cosine between the way back to the last kept point and the way on is at least 0.7);
// and always when it is the last. A single point comes back twice. One pass, with a running
// window sum.
std::vector<Point> ThinOutStroke(const std::vector<Point>& points);

}  // namespace velmora
