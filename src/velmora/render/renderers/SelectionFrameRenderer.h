#pragma once

#include <memory>

#include "velmora/render/ISelectionFrameRenderer.h"
#include "velmora/render/gl/GLTypes.h"

namespace velmora {

class Program;
class ProgramAttribute;
struct OpenGLData;

// The dashed selection frame, shared by every frame of an editor: one-pixel lines (two on a
// high-resolution view) in view pixels whose dash pattern runs round the frame as the caller's
// step grows.
class SelectionFrameRenderer : public ISelectionFrameRenderer {
 public:
  explicit SelectionFrameRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  // Nothing for a rectangle without width or height, whatever the margin.
  void Render(const Rect& rect, std::int16_t margin, std::uint32_t& step,
              const IConversions& conversions) override;

 private:
  void DrawLine(ProgramAttribute& position, float x0, float y0, float x1, float y1);

  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
