/*
 * Finds where a bubble's text goes: at a fixed multiple of the size from the arrow's tail, on the
 * side facing away from the head. PlaceTurnedAnchor reuses PlaceAnchor by turning the arrow into
 * the text's frame and the result back.
 */
#include "velmora/model/BubblePlacement.h"

namespace velmora {

namespace {
constexpr float kBubbleTextDistance = 1.3f;

// A vector turned by quarter turns counter-clockwise (negative: clockwise); exact.
Point BubbleTurnVector(const Point& vector, int quarter_turns) {
  Point turned = vector;
  // Brings any count into 0 to 3, so -1 becomes 3 turns.
  for (int turn = ((quarter_turns % 4) + 4) % 4; turn > 0; --turn) {
    turned = Point{-turned.y, turned.x};
  }
  return turned;
}
}  // namespace

void PlaceAnchor(const Point& tail, const Point& head, Point& anchor, int& side, float size) {
  const float dx = head.x - tail.x;
  const float dy = head.y - tail.y;
  const float distance = kBubbleTextDistance * size;
  // The longer axis decides. With size 10, tail (0, 0) and head (3, 10), the anchor is (0, -13)
  // and side is 1. Exact diagonals go to the first branch that matches, and a zero-length arrow
  // gets side 1.
  if (dy >= 0 && dy >= dx && dy >= -dx) {
    side = 1;
    anchor = Point{tail.x, tail.y - distance};
  } else if (dx <= 0 && dx <= dy && dy <= -dx) {
    side = 3;
    anchor = Point{tail.x + distance, tail.y};
  } else if (dy <= 0 && dy <= dx && dx <= -dy) {
    side = 2;
    anchor = Point{tail.x, tail.y + distance};
  } else {
    side = 4;
    anchor = Point{tail.x - distance, tail.y};
  }
}

void PlaceTurnedAnchor(const Point& tail, const Point& head, const Rotation& rotation,
                       Point& anchor, int& side, float size) {
  const int quarter_turns = rotation.GetDegrees() / 90;
  if (quarter_turns == 0) {
    PlaceAnchor(tail, head, anchor, side, size);
    return;
  }
  // In the text's frame the tail is the origin.
  const Point direction = BubbleTurnVector(Point{head.x - tail.x, head.y - tail.y}, -quarter_turns);
  Point offset;
  PlaceAnchor(Point{}, direction, offset, side, size);
  // Only the offset is turned back; side stays relative to the text's frame. With one quarter
  // turn, size 10, tail (0, 0) and head (10, 0), the direction is (0, -10), side is 2, and the
  // offset (0, 13) becomes (-13, 0).
  offset = BubbleTurnVector(offset, quarter_turns);
  anchor = Point{tail.x + offset.x, tail.y + offset.y};
}

}  // namespace velmora
