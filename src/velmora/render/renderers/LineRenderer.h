#pragma once

#include <memory>

#include "velmora/render/ILineRenderer.h"
#include "velmora/render/renderers/BasicRenderer.h"

namespace velmora {

// Straight lines: one round-capped segment each, shared by every line of an editor.
class LineRenderer : public ILineRenderer, private BasicRenderer {
 public:
  explicit LineRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  // On whole output pixels, the thickness made even so that the line's edges fall on pixel
  // edges too; coinciding ends draw a dot.
  void Render(const Point& start, const Point& end, const ShapeProperties& properties,
              const IConversions& conversions) override;
  // The exact thickness, no rounding and no fringe.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& start,
                 const Point& end, const ShapeProperties& properties,
                 const IConversions& conversions) override;
};

}  // namespace velmora
