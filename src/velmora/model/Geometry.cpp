/*
 * Computes rectangles and points for dragging, turning and painting shapes, using only its
 * arguments. Most rectangle results pass through Rect::Normalized, so corners may cross or swap on
 * the way. The squaring helpers and ExtendRectFloored write back into their arguments, while the
 * others return new values.
 */
#include "velmora/model/Geometry.h"

#include <cmath>

namespace velmora {

namespace {
float GeometrySign(float value) {
  if (value > 0.0f) return 1.0f;
  if (value < 0.0f) return -1.0f;
  return 0.0f;
}
}  // namespace

Rect AddPaintMargins(const Rect& rect) {
  return Rect::Normalized(Point{rect.min.x - 3.0f, rect.min.y - 3.0f},
                          Point{rect.max.x + 5.0f, rect.max.y + 5.0f});
}

// Dragging from (0,0) to (10,-4) gives (4,-4). A purely horizontal or vertical drag has a shorter
// offset of 0 and so collapses onto the anchor.
Point ConstrainToSquare(const Point& anchor, const Point& dragged) {
  const float dx = dragged.x - anchor.x;
  const float dy = dragged.y - anchor.y;
  if (std::fabs(dy) > std::fabs(dx)) {
    return Point{anchor.x + dx, anchor.y + GeometrySign(dy) * std::fabs(dx)};
  }
  return Point{anchor.x + GeometrySign(dx) * std::fabs(dy), anchor.y + dy};
}

void SquareToHeight(Point& first, Point& second) {
  Rect rect = Rect::Normalized(first, second);
  // Negative when the rectangle is wider than high, which shrinks it: x 0 to 10 at height 4 gives
  // half = -3, so x runs from 3 to 7.
  const float half = (rect.Height() - rect.Width()) / 2.0f;
  rect.min.x -= half;
  rect.max.x += half;
  first = rect.min;
  second = rect.max;
}

void SquareToWidth(Point& first, Point& second) {
  Rect rect = Rect::Normalized(first, second);
  const float half = (rect.Width() - rect.Height()) / 2.0f;
  rect.min.y -= half;
  rect.max.y += half;
  first = rect.min;
  second = rect.max;
}

Rect ShiftRect(const Rect& rect, const Point& offset) {
  return Rect::Normalized(Point{rect.min.x + offset.x, rect.min.y + offset.y},
                          Point{rect.max.x + offset.x, rect.max.y + offset.y});
}

Rect TransformRect(const Rect& rect, const Matrix4& matrix) {
  // Two opposite corners suffice for quarter turns because the sides stay parallel to the axes;
  // normalising restores which corner is the minimum.
  return Rect::Normalized(TransformPoint(matrix, rect.min), TransformPoint(matrix, rect.max));
}

Point EnforceMinimumSize(const Point& anchor, const Point& dragged, float minimum_width,
                         float minimum_height) {
  Point result = dragged;
  const float dx = dragged.x - anchor.x;
  if (std::fabs(dx) < minimum_width) {
    // With a minimum of 5, dx = -2 gives anchor.x - 5, and dx = 0 gives anchor.x + 5.
    result.x = (dx < -1e-6f) ? anchor.x - minimum_width : anchor.x + minimum_width;
  }
  const float dy = dragged.y - anchor.y;
  if (std::fabs(dy) < minimum_height) {
    result.y = (dy < -1e-6f) ? anchor.y - minimum_height : anchor.y + minimum_height;
  }
  return result;
}

Point SnapToDirection(const Point& anchor, const Point& point) {
  const float dx = point.x - anchor.x;
  const float dy = point.y - anchor.y;
  const auto at = [&anchor](float x, float y) { return Point{anchor.x + x, anchor.y + y}; };
  if (dx >= 0 && -dx / 2 <= dy && dy <= dx / 2) return at(dx, 0);
  // Diagonals average the two offsets, which is the perpendicular projection: (10,6) gives (8,8).
  // The order of the tests decides ties, so (10,5) has already gone east.
  if (dx >= 0 && dx / 2 <= dy && dy <= 2 * dx) return at((dx + dy) / 2, (dx + dy) / 2);
  if (dy >= 0 && dy >= 2 * dx && dy >= -2 * dx) return at(0, dy);
  if (dx <= 0 && -dx / 2 <= dy && dy <= -2 * dx) return at((dx - dy) / 2, (dy - dx) / 2);
  if (dx <= 0 && dx / 2 <= dy && dy <= -dx / 2) return at(dx, 0);
  if (dx <= 0 && 2 * dx <= dy && dy <= dx / 2) return at((dx + dy) / 2, (dx + dy) / 2);
  if (dy <= 0 && dy <= 2 * dx && dy <= -2 * dx) return at(0, dy);
  if (dx >= 0 && -2 * dx <= dy && dy <= -dx / 2) return at((dx - dy) / 2, (dy - dx) / 2);
  return anchor;
}

Rect AddShadowOffset(const Rect& box) {
  Rect result = box;
  // Only the minimum y can change: 2.5 is tried as 1.5 and becomes 1, while the other three
  // coordinates never lie outside the box.
  ExtendRectFloored(result, Rect(box.min.x, box.min.y - 1.0f, box.max.x, box.max.y - 1.0f));
  return result;
}

void ExtendRectFloored(Rect& target, const Rect& extra) {
  // The strict comparison leaves an equal coordinate alone, fraction included.
  if (extra.min.x < target.min.x) target.min.x = std::floor(extra.min.x);
  if (extra.min.y < target.min.y) target.min.y = std::floor(extra.min.y);
  if (extra.max.x > target.max.x) target.max.x = std::floor(extra.max.x);
  if (extra.max.y > target.max.y) target.max.y = std::floor(extra.max.y);
}

}  // namespace velmora
