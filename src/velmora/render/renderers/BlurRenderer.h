#pragma once

#include <memory>

#include "velmora/render/IBlurRenderer.h"

namespace velmora {

struct OpenGLData;

// Blurred areas, shared by every blur of an editor. It draws the area with the blur program,
// which reads what was drawn beneath it from the duplication layer's texture (bound by the
// caller, its size in the GL data) and samples only inside the image frame. The program's noise
// seed is chosen once per process, so a blur looks the same from frame to frame and editor to
// editor.
class BlurRenderer : public IBlurRenderer {
 public:
  explicit BlurRenderer(const std::shared_ptr<OpenGLData>& opengl_data);

  bool IsReady() const override;
  void Render(const Rect& rect, const IConversions& conversions) override;
  // The area in the hit colour.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                 const IConversions& conversions) override;

  // The process's seed, -1 until the first blur is drawn.
  static float GetSeed();

 private:
  std::shared_ptr<OpenGLData> opengl_data_;
};

}  // namespace velmora
