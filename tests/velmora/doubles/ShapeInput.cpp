/*
 * Builds the input that shape tests need: one block of held keys that goes unchanged through a
 * whole simulated drag, and a conversions snapshot in which only the zoom varies.
 */
#include "velmora/doubles/ShapeInput.h"

#include "velmora/ModifierBindings.h"

namespace velmora_test {

velmora::KeyboardInputBlock HeldKeys(std::uint32_t modifiers) {
  velmora::KeyboardInputBlock keys{velmora::ModifierBindings{}};
  keys.SetModifiers(modifiers);
  return keys;
}

void DrawByDrag(velmora::IInputReceiver& shape, const velmora::Point& from,
                const velmora::Point& to, std::uint32_t modifiers) {
  const auto keys = HeldKeys(modifiers);
  shape.Begin(from, keys);
  // Dragging from (10, 20) to (30, 60) reports (20, 40) here.
  shape.Drag(velmora::Point{(from.x + to.x) / 2, (from.y + to.y) / 2}, keys);
  shape.End(to, keys);
}

velmora::Conversions ConversionsAtZoom(float zoom) {
  velmora::Conversions::Values values;
  values.frame_rect = velmora::Rect(0, 0, 400, 300);
  values.window_size = velmora::Size(1000, 1000);
  values.zoom = zoom;
  return velmora::Conversions(values);
}

}  // namespace velmora_test
