#include "velmora/Matrix4.h"

#include <cmath>

namespace velmora {

Matrix4 Matrix4::MakeProjection(const Size& size) {
  Matrix4 result;
  if (size.IsEmpty()) return result;
  result.m[0] = 2.0f / static_cast<float>(size.GetWidth());
  result.m[5] = 2.0f / static_cast<float>(size.GetHeight());
  result.m[12] = -1.0f;
  result.m[13] = -1.0f;
  return result;
}

Matrix4 Matrix4::MakeTranslation(float x, float y, float z) {
  Matrix4 result;
  result.m[12] = x;
  result.m[13] = y;
  result.m[14] = z;
  return result;
}

Matrix4 Matrix4::MakeScale(float x, float y, float z) {
  Matrix4 result;
  result.m.fill(0.0f);
  result.m[0] = x;
  result.m[5] = y;
  result.m[10] = z;
  result.m[15] = 1.0f;
  return result;
}

Matrix4 Matrix4::MakeRotation(float angle, float cx, float cy) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  Matrix4 result;
  result.m.fill(0.0f);
  result.m[0] = c;
  result.m[1] = s;
  result.m[4] = -s;
  result.m[5] = c;
  result.m[10] = 1.0f;
  result.m[15] = 1.0f;
  result.m[12] = cx - c * cx + s * cy;
  result.m[13] = cy - s * cx - c * cy;
  return result;
}

Matrix4 Matrix4::MakeQuarterTurnClockwise(float cx, float cy) {
  Matrix4 result;
  result.m.fill(0.0f);
  result.m[1] = -1.0f;
  result.m[4] = 1.0f;
  result.m[10] = 1.0f;
  result.m[15] = 1.0f;
  result.m[12] = cx - cy;
  result.m[13] = cx + cy;
  return result;
}

Matrix4 Matrix4::MakeQuarterTurnCounterclockwise(float cx, float cy) {
  Matrix4 result;
  result.m.fill(0.0f);
  result.m[1] = 1.0f;
  result.m[4] = -1.0f;
  result.m[10] = 1.0f;
  result.m[15] = 1.0f;
  result.m[12] = cx + cy;
  result.m[13] = cy - cx;
  return result;
}

Matrix4 Matrix4::MakeRotationFor(const Rotation& rotation, float cx, float cy) {
  switch (rotation.GetDegrees()) {
    case 90:
      return MakeQuarterTurnCounterclockwise(cx, cy);
    case 270:
      return MakeQuarterTurnClockwise(cx, cy);
    case 180: {
      Matrix4 result;
      result.m.fill(0.0f);
      result.m[0] = -1.0f;
      result.m[5] = -1.0f;
      result.m[10] = 1.0f;
      result.m[15] = 1.0f;
      result.m[12] = 2.0f * cx;
      result.m[13] = 2.0f * cy;
      return result;
    }
    default:
      return Matrix4{};
  }
}

Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 result;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * i + k] * b.m[4 * k + j];
      result.m[4 * i + j] = sum;
    }
  }
  return result;
}

Point TransformPoint(const Matrix4& matrix, const Point& point) {
  const float v[4] = {point.x, point.y, 0.0f, 1.0f};
  float out[2] = {0.0f, 0.0f};
  for (int row = 0; row < 2; ++row) {
    float sum = 0.0f;
    for (int j = 0; j < 4; ++j) sum += v[j] * matrix.m[4 * j + row];
    out[row] = sum;
  }
  return Point{out[0], out[1]};
}

}  // namespace velmora
