#include <gtest/gtest.h>

#include "velmora/model/Geometry.h"

using namespace velmora;

TEST(Geometry, ConstrainToSquareShortensTheLongerOffset) {
  EXPECT_EQ(ConstrainToSquare(Point{0, 0}, Point{10, -3}), (Point{3, -3}));
  EXPECT_EQ(ConstrainToSquare(Point{0, 0}, Point{2, 8}), (Point{2, 2}));
  EXPECT_EQ(ConstrainToSquare(Point{0, 0}, Point{0, 5}), (Point{0, 0}));
  EXPECT_EQ(ConstrainToSquare(Point{1, 1}, Point{-5, 3}), (Point{-1, 3}));
}

TEST(Geometry, SquareToHeightAndWidthWorkAboutTheCentre) {
  Point first{10, 0};
  Point second{0, 4};
  SquareToHeight(first, second);
  EXPECT_EQ(first, (Point{3, 0}));
  EXPECT_EQ(second, (Point{7, 4}));
  Point a{0, 0};
  Point b{10, 4};
  SquareToWidth(a, b);
  EXPECT_EQ(a, (Point{0, -3}));
  EXPECT_EQ(b, (Point{10, 7}));
}

TEST(Geometry, EnforceMinimumSizeKeepsTheDragDirection) {
  EXPECT_EQ(EnforceMinimumSize(Point{0, 0}, Point{0, 0}, 5, 5), (Point{5, 5}));
  EXPECT_EQ(EnforceMinimumSize(Point{0, 0}, Point{-2, 9}, 5, 5), (Point{-5, 9}));
  EXPECT_EQ(EnforceMinimumSize(Point{10, 10}, Point{20, 8}, 5, 5), (Point{20, 5}));
}

TEST(Geometry, PaintMarginsAndTransformedRectanglesAreNormalised) {
  EXPECT_EQ(AddPaintMargins(Rect(0, 0, 10, 10)), Rect(-3, -3, 15, 15));
  const Rect turned =
      TransformRect(Rect(0, 0, 400, 300), Matrix4::MakeQuarterTurnCounterclockwise(200, 150));
  EXPECT_EQ(turned, Rect(50, -50, 350, 350));
}

TEST(Geometry, ExtendingFloorsOnlyTheCoordinatesThatGrow) {
  Rect frame(0, 0, 100, 100);
  ExtendRectFloored(frame, Rect(-10.5f, 20.5f, 120.7f, 80.2f));
  EXPECT_EQ(frame, Rect(-11, 0, 120, 100));
}
