#pragma once

#include <memory>

#include "velmora/render/ICropHighlighterRenderer.h"

namespace velmora {

struct OpenGLData;

// The crop being chosen: everything in view outside the rectangle keeps 70 % of its
// brightness. One per crop highlighter element.
class CropHighlighterRenderer : public ICropHighlighterRenderer {
 public:
  explicit CropHighlighterRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Rect& rect, const IConversions& conversions) override;
  // Clears the bound hit target to "nothing", then fills the rectangle in the hit colour.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                 const IConversions& conversions) override;

 private:
  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
