/*
 * Records what shapes ask to have drawn. Each Render counts the call, copies arguments into fields
 * and builds last, a line of text starting with the kind of shape; each RenderHit stores just the
 * hit identity and leaves the count and last alone. Both overwrite the previous call. The two
 * GetBounds methods compute boxes that follow from their arguments alone, so expected values can
 * be worked out by hand. The conversions are not used.
 */
#include "velmora/doubles/FakeShapeRenderers.h"

#include <algorithm>

#include "velmora/doubles/ExactText.h"

namespace velmora_test {

using velmora::Point;
using velmora::Rect;
using velmora::ShapeProperties;

// The parameters are named apart from the fields start, end and properties, so the text below is
// built from the stored copies.
void FakeLineRenderer::Render(const Point& start_point, const Point& end_point,
                              const ShapeProperties& shape_properties,
                              const velmora::IConversions&) {
  ++renders;
  start = start_point;
  end = end_point;
  properties = shape_properties;
  last = "line " + ExactText(start) + ExactText(end) + " " + ExactText(properties);
}

void FakeLineRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point&,
                                 const Point&, const ShapeProperties&,
                                 const velmora::IConversions&) {
  // The braces fill HitKey by position, so its field order of kind, id and sub_id matters here and
  // in the other RenderHit methods.
  hit = HitKey{hit_kind, id, sub_id};
}

// Unlike the line, the arrow keeps no properties field; they reach a test through last alone.
void FakeArrowRenderer::Render(const Point& tail_point, const Point& head_point,
                               const ShapeProperties& properties, const velmora::IConversions&) {
  ++renders;
  tail = tail_point;
  head = head_point;
  last = "arrow " + ExactText(tail) + "->" + ExactText(head) + " " + ExactText(properties);
}

void FakeArrowRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point&,
                                  const Point&, const ShapeProperties&,
                                  const velmora::IConversions&) {
  hit = HitKey{hit_kind, id, sub_id};
}

Rect FakeArrowRenderer::GetBounds(const Point& tail_point, const Point& head_point,
                                  const ShapeProperties&, const velmora::IConversions&) {
  // With tail (0, 0) and head (10, 0) the box is (0, -3)-(13, 3): the tail adds no margin, so
  // swapping the ends changes the result.
  return Rect(std::min(tail_point.x, head_point.x - 3), std::min(tail_point.y, head_point.y - 3),
              std::max(tail_point.x, head_point.x + 3), std::max(tail_point.y, head_point.y + 3));
}

void FakeBrushRenderer::Render(const std::vector<Point>& stroke_points, const Point& offset,
                               bool highlighter_flag, const ShapeProperties& properties,
                               bool being_drawn_flag, const velmora::IConversions&) {
  ++renders;
  points = stroke_points;
  move_offset = offset;
  highlighter = highlighter_flag;
  being_drawn = being_drawn_flag;
  // The text leaves out being_drawn, so a stroke in progress and a finished one read the same;
  // compare the field to tell them apart. The points are written without the offset, which follows
  // the plus sign.
  last = "brush " + ExactText(points) + " +" + ExactText(move_offset) +
         (highlighter ? " highlighter " : " ") + ExactText(properties);
}

void FakeBrushRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                                  const std::vector<Point>&, const Point&, bool,
                                  const ShapeProperties&, const velmora::IConversions&) {
  hit = HitKey{hit_kind, id, sub_id};
}

Rect FakeBrushRenderer::GetBounds(const std::vector<Point>& stroke_points) {
  // Counted before the empty check, so a call without points counts too.
  ++measures;
  if (stroke_points.empty()) return Rect{};
  // Starts at the first point, not at a default Rect, so the origin isn't pulled in: (5, 5) and
  // (7, 9) give (5, 5)-(7, 9).
  Rect box(stroke_points.front(), stroke_points.front());
  for (const Point& point : stroke_points) {
    box.min.x = std::min(box.min.x, point.x);
    box.min.y = std::min(box.min.y, point.y);
    box.max.x = std::max(box.max.x, point.x);
    box.max.y = std::max(box.max.y, point.y);
  }
  return box;
}

void FakeRectangleRenderer::Render(const Rect& shape_rect, velmora::RectangleStyle shape_style,
                                   const ShapeProperties& properties,
                                   const velmora::IConversions&) {
  ++renders;
  rect = shape_rect;
  style = shape_style;
  // The style appears as its enum number, so renumbering the enum changes this text.
  last = "rectangle " + ExactText(rect) + " style" + std::to_string(static_cast<int>(shape_style)) +
         " " + ExactText(properties);
}

void FakeRectangleRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                                      const Rect&, velmora::RectangleStyle, const ShapeProperties&,
                                      const velmora::IConversions&) {
  hit = HitKey{hit_kind, id, sub_id};
}

void FakeOvalRenderer::Render(const Point& oval_centre, bool oval_filled,
                              const ShapeProperties& properties, const velmora::IConversions&,
                              float horizontal, float vertical) {
  ++renders;
  centre = oval_centre;
  filled = oval_filled;
  horizontal_radius = horizontal;
  vertical_radius = vertical;
  last = "oval " + ExactText(centre) + " r" + ExactText(horizontal) + "," + ExactText(vertical) +
         (filled ? " filled " : " ") + ExactText(properties);
}

void FakeOvalRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point&,
                                 bool, float, float, const ShapeProperties&,
                                 const velmora::IConversions&) {
  hit = HitKey{hit_kind, id, sub_id};
}

void FakeBlurRenderer::Render(const Rect& area, const velmora::IConversions&) {
  ++renders;
  rect = area;
  // A blur is given no shape properties, so the text ends with the rectangle.
  last = "blur " + ExactText(rect);
}

void FakeBlurRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect&,
                                 const velmora::IConversions&) {
  hit = HitKey{hit_kind, id, sub_id};
}

void FakePictureRenderer::Render(const Rect& picture_rect,
                                 const velmora::Rotation& picture_rotation,
                                 const velmora::IConversions&) {
  ++renders;
  rect = picture_rect;
  rotation = picture_rotation;
  // The turn is written in degrees, as the stored rotation reports them.
  last = "picture " + ExactText(rect) + " turned" + std::to_string(rotation.GetDegrees());
}

void FakePictureRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                                    const Rect&, const velmora::Rotation&,
                                    const velmora::IConversions&) {
  hit = HitKey{hit_kind, id, sub_id};
}

}  // namespace velmora_test
