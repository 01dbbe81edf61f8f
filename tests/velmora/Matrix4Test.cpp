/*
 * Checks the matrix builders mostly by moving points and comparing where they land, within a small
 * tolerance for rounding. Whole matrices are compared exactly where one builder should return the
 * same matrix as another, such as the identity or a quarter turn.
 */
#include <gtest/gtest.h>

#include "velmora/Matrix4.h"

using velmora::Matrix4;
using velmora::Point;
using velmora::Rotation;
using velmora::Size;
using velmora::TransformPoint;

namespace matrix_test {
void ExpectPoint(const Point& actual, float x, float y) {
  EXPECT_NEAR(actual.x, x, 1e-5f);
  EXPECT_NEAR(actual.y, y, 1e-5f);
}
}  // namespace matrix_test

TEST(Matrix4, ProjectionMapsTheTargetOntoMinusOneToOne) {
  const Matrix4 projection = Matrix4::MakeProjection(Size(800, 600));
  matrix_test::ExpectPoint(TransformPoint(projection, Point{0, 0}), -1, -1);
  matrix_test::ExpectPoint(TransformPoint(projection, Point{800, 600}), 1, 1);
  // A target with no width or height would mean dividing by zero, so the identity is expected.
  EXPECT_EQ(Matrix4::MakeProjection(Size(0, 600)), Matrix4::Identity());
  EXPECT_EQ(Matrix4::MakeProjection(Size(800, 0)), Matrix4::Identity());
}

TEST(Matrix4, QuarterTurnsAboutACentre) {
  const Matrix4 ccw = Matrix4::MakeQuarterTurnCounterclockwise(200, 150);
  const Matrix4 cw = Matrix4::MakeQuarterTurnClockwise(200, 150);
  matrix_test::ExpectPoint(TransformPoint(ccw, Point{200, 150}), 200, 150);
  // x' = -y + cx + cy, y' = x + cy - cx
  matrix_test::ExpectPoint(TransformPoint(ccw, Point{0, 0}), 350, -50);
  // x' = y + cx - cy, y' = -x + cx + cy
  matrix_test::ExpectPoint(TransformPoint(cw, Point{0, 0}), 50, 350);
  // A clockwise turn undoes a counterclockwise one about the same centre, whatever the point.
  matrix_test::ExpectPoint(TransformPoint(cw, TransformPoint(ccw, Point{13, -7})), 13, -7);
}

TEST(Matrix4, RotationForAnOrientation) {
  EXPECT_EQ(Matrix4::MakeRotationFor(Rotation(), 5, 6), Matrix4::Identity());
  Rotation quarter;
  quarter.TurnCounterclockwise();
  EXPECT_EQ(Matrix4::MakeRotationFor(quarter, 5, 6),
            Matrix4::MakeQuarterTurnCounterclockwise(5, 6));
  Rotation half = quarter;
  half.TurnCounterclockwise();
  const Matrix4 turn = Matrix4::MakeRotationFor(half, 5, 6);
  matrix_test::ExpectPoint(TransformPoint(turn, TransformPoint(turn, Point{1, 2})), 1, 2);
  // A half turn mirrors the point through the centre: 2*5-1 = 9 and 2*6-2 = 10.
  matrix_test::ExpectPoint(TransformPoint(turn, Point{1, 2}), 9, 10);
  Rotation three_quarters;
  // One clockwise turn from upright stands for three counterclockwise ones.
  three_quarters.TurnClockwise();
  EXPECT_EQ(Matrix4::MakeRotationFor(three_quarters, 5, 6),
            Matrix4::MakeQuarterTurnClockwise(5, 6));
}

TEST(Matrix4, RotationKeepsItsCentreAndZeroAngleIsIdentity) {
  matrix_test::ExpectPoint(TransformPoint(Matrix4::MakeRotation(0.7f, 3, 4), Point{3, 4}), 3, 4);
  const Matrix4 none = Matrix4::MakeRotation(0.0f, 3, 4);
  matrix_test::ExpectPoint(TransformPoint(none, Point{10, -2}), 10, -2);
}

TEST(Matrix4, MultiplyAppliesTheFirstMatrixFirst) {
  const Matrix4 scale = Matrix4::MakeScale(2, 2, 1);
  const Matrix4 move = Matrix4::MakeTranslation(10, 0, 0);
  // Scaling first gives (2, 2) and then (12, 2); moving first gives (11, 1) and then (22, 2).
  matrix_test::ExpectPoint(TransformPoint(Matrix4::Multiply(scale, move), Point{1, 1}), 12, 2);
  matrix_test::ExpectPoint(TransformPoint(Matrix4::Multiply(move, scale), Point{1, 1}), 22, 2);
}
