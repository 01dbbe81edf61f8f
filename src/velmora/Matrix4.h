#pragma once

#include <array>

#include "velmora/Point.h"
#include "velmora/Rotation.h"
#include "velmora/Size.h"

namespace velmora {

// A 4x4 float matrix in column-major order: element k is row k % 4 of column k / 4, so a
// translation lives in elements 12, 13 and 14. Shader programs take it without transposing.
struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return Matrix4{}; }
  // Maps x in 0..width and y in 0..height onto -1..1 (no flip); an empty size gives the identity.
  static Matrix4 MakeProjection(const Size& size);
  static Matrix4 MakeTranslation(float x, float y, float z);
  static Matrix4 MakeScale(float x, float y, float z);
  // Rotation by an angle in radians about (cx, cy) in the x-y plane.
  static Matrix4 MakeRotation(float angle, float cx, float cy);
  // x' = y + cx - cy, y' = -x + cx + cy.
  static Matrix4 MakeQuarterTurnClockwise(float cx, float cy);
  // x' = -y + cx + cy, y' = x + cy - cx.
  static Matrix4 MakeQuarterTurnCounterclockwise(float cx, float cy);
  // The turn of a quarter-turn orientation about (cx, cy): 90 counter-clockwise, 180 half turn,
  // 270 clockwise, anything else the identity.
  static Matrix4 MakeRotationFor(const Rotation& rotation, float cx, float cy);
  // The matrix that applies a first and then b.
  static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

  bool operator==(const Matrix4&) const = default;
};

// The matrix applied to (x, y, 0, 1); no perspective division.
Point TransformPoint(const Matrix4& matrix, const Point& point);

}  // namespace velmora
