#pragma once

#include <memory>

#include "velmora/IImage.h"
#include "velmora/render/IBackImageRenderer.h"
#include "velmora/render/renderers/AtlasRenderer.h"

namespace velmora {

class IAtlas;
struct OpenGLData;

// The edited image under everything: its own atlas of the image's pixels, drawn exactly where
// the conversions put it.
class BackImageRenderer : public IBackImageRenderer, private AtlasRenderer {
 public:
  // Copies the image into tiles now, when the GL data and its manager exist; without them (or
  // without an image) the renderer stays not ready.
  BackImageRenderer(const IImage* image, const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Rect& rect, const Rotation& rotation, const IConversions& conversions) override;

 private:
  std::shared_ptr<IAtlas> atlas_;
  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
