#pragma once

#include <memory>

#include "velmora/render/IResizePictureRenderer.h"

namespace velmora {

struct OpenGLData;

// The resize preview: the image frame's part of the bound duplication texture (a copy of the
// window) stretched into the rectangle of the new size. One per resize picture element.
class ResizePictureRenderer : public IResizePictureRenderer {
 public:
  explicit ResizePictureRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  // Nothing, logged, while no duplication size is set or the window has no size.
  void Render(const Rect& rect, const IConversions& conversions) override;

 private:
  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
