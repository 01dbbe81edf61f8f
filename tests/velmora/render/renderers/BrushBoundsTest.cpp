#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "velmora/render/renderers/BrushRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;

TEST(BrushRendererBounds, TheBoxOfTheFinishedCurveThroughThePointsAsGiven) {
  velmora::BrushRenderer renderer(nullptr);
  EXPECT_EQ(renderer.GetBounds({}), Rect{});
  EXPECT_EQ(renderer.GetBounds({{3, 4}}), Rect(3, 4, 3, 4));
  // Two points: the first, whatever the second.
  EXPECT_EQ(renderer.GetBounds({{3, 4}, {30, 40}}), Rect(3, 4, 3, 4));
  // Three: one quadratic piece from the first to the last, pulled half way to the middle one.
  EXPECT_EQ(renderer.GetBounds({{0, 0}, {10, 10}, {20, 0}}), Rect(0, 0, 20, 5));
  // Four: two pieces meeting at the midpoint of the middle points, (15, 20).
  EXPECT_EQ(renderer.GetBounds({{0, 0}, {10, 20}, {20, 20}, {30, 0}}), Rect(0, 0, 30, 20));
  // The curve stays inside the points' hull and cuts the corners.
  const Rect corner = renderer.GetBounds({{0, 0}, {0, 20}, {20, 20}, {20, 40}});
  EXPECT_FLOAT_EQ(corner.min.x, 0);
  EXPECT_FLOAT_EQ(corner.max.y, 40);
}

TEST(BrushRendererBounds, PointsThatAreNotFiniteAreLeftOut) {
  velmora::BrushRenderer renderer(nullptr);
  const float nan = std::nanf("");
  EXPECT_EQ(renderer.GetBounds({{nan, 1}}), Rect{});
  // Every piece that touches the bad point is left out: only the first one, up to the
  // midpoint (15, 0), is measured.
  EXPECT_EQ(renderer.GetBounds({{0, 0}, {10, 0}, {20, 0}, {nan, nan}, {30, 0}, {40, 0}}),
            Rect(0, 0, 15, 0));
}

}  // namespace
