#pragma once

#include <memory>

#include "velmora/render/IImageFrameRenderer.h"

namespace velmora {

struct OpenGLData;

// The two-tone border round the resize preview, on whole view pixels: a dark inner line and a
// lighter outer one with cut corners (both doubled on a high-resolution view). One per image
// frame element.
class ImageFrameRenderer : public IImageFrameRenderer {
 public:
  explicit ImageFrameRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Rect& rect, const IConversions& conversions) override;

 private:
  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
