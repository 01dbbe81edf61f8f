#pragma once

#include <cstdint>
#include <memory>

#include "velmora/model/LinearShape.h"

namespace velmora {

class IArrowRenderer;

// The arrow tool's shape and the pointer of a bubble: a linear shape with a head. The head is
// at the end point unless the arrow's reverse binding was held when the drag began or when the
// modifiers last changed during it; then it is at the start point. The start stays where the
// drag began either way. The renderer builds the outline and measures it for the bounds.
class Arrow : public LinearShape {
 public:
  Arrow(std::uint16_t id, const ShapeProperties& properties,
        const std::shared_ptr<IArrowRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void ModifiersChanged(const IKeyboardInputBlock& keyboard) override;

  // The renderer's outline box, the shadow below, then the paint margins.
  Rect GetBounds(const IConversions& conversions) const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;

  // Shorter than 2 view pixels: the renderer builds no outline, so nothing is drawn or hit.
  bool IsDegenerate(const IConversions& conversions) const override;

  // The two end points and the reversed flag.
  InternalState GetInternalState() const override;

 protected:
  void ApplyInternalState(const InternalState& state) override;

 private:
  static bool ReversesFor(const IKeyboardInputBlock& keyboard);
  Point GetTail() const;
  Point GetHead() const;

  std::shared_ptr<IArrowRenderer> renderer_;
  bool reversed_ = false;
};

}  // namespace velmora
