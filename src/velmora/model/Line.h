#pragma once

#include <cstdint>
#include <memory>

#include "velmora/model/LinearShape.h"

namespace velmora {

class ILineRenderer;

// The straight line of the line tool. A line whose ends coincide is still drawn (as a dot of
// its width), so it is never degenerate.
class Line : public LinearShape {
 public:
  Line(std::uint16_t id, const ShapeProperties& properties,
       const std::shared_ptr<ILineRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  // The two ends grown by half the line width, the shadow below, then the paint margins.
  Rect GetBounds(const IConversions& conversions) const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;

  bool IsDegenerate(const IConversions& conversions) const override;

 private:
  std::shared_ptr<ILineRenderer> renderer_;
};

}  // namespace velmora
