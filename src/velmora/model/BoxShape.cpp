/*
 * Keeps the two corners of a dragged box and leaves the geometry to Recompute, which takes no
 * point and reads the corners through the getters. Each handler therefore stores the point first,
 * recomputes next and notifies last, so observers meet finished geometry.
 */
#include "velmora/model/BoxShape.h"

namespace velmora {

BoxShape::BoxShape(std::uint16_t id, const ShapeProperties& properties)
    : ReshapableShape<Shape>(id, properties) {}

void BoxShape::Begin(const Point& point, const IKeyboardInputBlock& keyboard) {
  PlaceAnchor(point);
  Recompute(keyboard);
}

void BoxShape::Drag(const Point& point, const IKeyboardInputBlock& keyboard) {
  current_ = point;
  Recompute(keyboard);
  NotifyChangedForRender();
}

void BoxShape::End(const Point& point, const IKeyboardInputBlock& keyboard) {
  current_ = point;
  Recompute(keyboard);
  NotifyChangedForRender();
  NotifyChangedPermanently();
}

void BoxShape::ModifiersChanged(const IKeyboardInputBlock& keyboard) {
  // No point arrives with a key change, so the corner from the last pointer event is used again.
  Recompute(keyboard);
  NotifyChangedForRender();
}

bool BoxShape::IsDegenerate(const IConversions&) const { return false; }

void BoxShape::PlaceAnchor(const Point& point) {
  anchor_ = point;
  current_ = point;
}

}  // namespace velmora
