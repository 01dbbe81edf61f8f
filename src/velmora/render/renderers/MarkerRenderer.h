#pragma once

#include <memory>

#include "velmora/render/IMarkerRenderer.h"

namespace velmora {

class ISpecialElement;
struct OpenGLData;

// Markers, shared by every marker of an editor: the built-in marker image (12 x 12, or
// 28 x 28 on a high-resolution view) centred on whole window pixels.
class MarkerRenderer : public IMarkerRenderer {
 public:
  // Makes both marker images when the GL data exists.
  explicit MarkerRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Point& position, const IConversions& conversions) override;
  // The image's whole square, unrounded, in the hit colour.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& position,
                 const IConversions& conversions) override;

 private:
  ISpecialElement& ImageFor(const IConversions& conversions) const;

  std::shared_ptr<OpenGLData> opengl_data_;
  std::shared_ptr<ISpecialElement> marker_texture_;
  std::shared_ptr<ISpecialElement> marker2x_texture_;
};

}  // namespace velmora
