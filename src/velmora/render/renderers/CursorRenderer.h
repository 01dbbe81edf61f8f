#pragma once

#include <memory>

#include "velmora/render/ICursorRenderer.h"

namespace velmora {

struct OpenGLData;

// The text caret, shared by every caret of an editor: a dark one-pixel bar (two on a
// high-resolution view) in a light halo, so that it shows on any background. It always draws
// when called; blinking is the caret element's business.
class CursorRenderer : public ICursorRenderer {
 public:
  explicit CursorRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Point& top, const Point& bottom, const IConversions& conversions) override;

 private:
  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
