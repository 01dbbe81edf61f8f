#pragma once

#include <memory>

#include "velmora/IImage.h"
#include "velmora/render/IPictureRenderer.h"
#include "velmora/render/renderers/AtlasRenderer.h"

namespace velmora {

class IAtlas;
struct OpenGLData;

// An inserted picture: its own atlas of the image's pixels, drawn on whole view pixels.
class PictureRenderer : public IPictureRenderer, private AtlasRenderer {
 public:
  // Copies the image into tiles now, when the GL data and its manager exist; without them (or
  // without an image) the renderer stays not ready.
  PictureRenderer(const IImage* image, const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Rect& rect, const Rotation& rotation, const IConversions& conversions) override;
  // The picture's whole area in the hit colour.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                 const Rotation& rotation, const IConversions& conversions) override;

 private:
  std::shared_ptr<IAtlas> atlas_;
  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
