#pragma once

#include <cstdint>

#include "velmora/Point.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/ReshapableShape.h"

namespace velmora {

// A shape drawn by dragging a box: the anchor stays where the drag began, the current corner
// follows the pointer, and the shape recomputes itself from the two with the modifiers held at
// each step. The rectangle and the oval.
class BoxShape : public ReshapableShape<Shape>, public NotEditable {
 public:
  BoxShape(std::uint16_t id, const ShapeProperties& properties);

  // Anchor and current become the point, then the shape recomputes; nothing is notified.
  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void Drag(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void End(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void ModifiersChanged(const IKeyboardInputBlock& keyboard) override;
  // Even an empty box is drawn and hit (as a dot of the line width).
  bool IsDegenerate(const IConversions& conversions) const override;

 protected:
  // The geometry from anchor and current with the modifiers the keyboard block holds.
  virtual void Recompute(const IKeyboardInputBlock& keyboard) = 0;
  // Anchor and current become the point, without recomputing.
  void PlaceAnchor(const Point& point);
  Point GetAnchor() const { return anchor_; }
  Point GetCurrent() const { return current_; }

 private:
  Point anchor_;
  Point current_;
};

}  // namespace velmora
