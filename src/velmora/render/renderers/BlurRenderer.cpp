/*
 * Draws a blurred rectangle with the blur program, or the same rectangle in a flat hit colour. The
 * quad is given in image pixels and placed by the image matrix, while the sampling limits are
 * passed in view pixels, so Render converts the area and the frame separately. The duplication
 * size in the GL data has to be set before Render, or it logs and draws nothing. The noise seed is
 * a file-level value shared by every instance.
 */
#include "velmora/render/renderers/BlurRenderer.h"

#include <glad/gl.h>

#include <cstdlib>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/BlurProgram.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

namespace {

// Cannot be mistaken for a real seed, as those run from 0 to 9.999.
constexpr float kNoBlurSeed = -1.0f;
float blur_seed = kNoBlurSeed;

// The area as a strip: top left, bottom left, top right, bottom right.
void MakeBlurQuad(const Rect& rect, float (&quad)[16]) {
  // For a rectangle from (0, 0) to (10, 4) the corners come out as (0, 4), (0, 0), (10, 4), (10,
  // 0), the zigzag a triangle strip needs.
  const float values[16] = {rect.min.x, rect.max.y, 0.0f, 1.0f, rect.min.x, rect.min.y, 0.0f, 1.0f,
                            rect.max.x, rect.max.y, 0.0f, 1.0f, rect.max.x, rect.min.y, 0.0f, 1.0f};
  for (int i = 0; i < 16; ++i) quad[i] = values[i];
}

}  // namespace

BlurRenderer::BlurRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

// Covers the GL data only; Render looks at the duplication size and the blur program itself on
// each call.
bool BlurRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[BlurRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

float BlurRenderer::GetSeed() { return blur_seed; }

void BlurRenderer::Render(const Rect& rect, const IConversions& conversions) {
  // A remainder of 4321 gives the seed 4.321, which reaches the program as 24.321. It is picked
  // ahead of the checks below, so even a first call that draws nothing settles it.
  if (blur_seed == kNoBlurSeed) blur_seed = static_cast<float>(std::rand() % 10000) / 1000.0f;
  OpenGLData& data = *opengl_data_;
  if (data.duplication_size.IsEmpty()) {
    LogCritical(
        "[BlurRenderer::Render] duplication_size in shared data is empty. Probably you've not "
        "set this value");
    return;
  }
  const Rect area = conversions.StageRectToImage(rect);
  const Rect frame = conversions.GetFrameRect();
  // The frame's window pixels are whole numbers: what is not finite must not reach them.
  if (!CheckFinite(IsUsable(conversions) && IsFinite(area) &&
                       IsFinite(conversions.StageRectToZoomedImage(frame)),
                   "BlurRenderer")) {
    return;
  }
  if (!data.blur_program) return;
  // The samples stay inside the image frame, in window pixels.
  const ScreenPoint low = conversions.StagePointToView(frame.min);
  const ScreenPoint high = conversions.StagePointToView(frame.max);
  BlurProgram& program = *data.blur_program;
  // Has to precede the setters, since OpenGL applies uniforms to the program in use.
  program.Use();
  program.stage.SetMatrix4(conversions.GetImageMatrix());
  program.model.SetMatrix4(data.identity_matrix);
  program.buffer_width.SetFloat(static_cast<float>(data.duplication_size.GetWidth()));
  program.buffer_height.SetFloat(static_cast<float>(data.duplication_size.GetHeight()));
  program.x_min.SetFloat(static_cast<float>(low.x));
  program.y_min.SetFloat(static_cast<float>(low.y));
  program.x_max.SetFloat(static_cast<float>(high.x));
  program.y_max.SetFloat(static_cast<float>(high.y));
  program.seed.SetFloat(blur_seed + 20.0f);
  float quad[16];
  MakeBlurQuad(area, quad);
  program.position.SetPointer(16, quad);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
}

void BlurRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Rect& rect,
                             const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  // The hit is built from the same area and quad as the visible blur, so the two coincide; it
  // needs neither the seed nor the duplication size.
  const Color color = MakeHitColor(data.hit_color_codec, hit_kind, id, sub_id);
  const Rect area = conversions.StageRectToImage(rect);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(area), "BlurRenderer")) return;
  float quad[16];
  MakeBlurQuad(area, quad);
  DrawMonochromatic(data, GL_TRIANGLE_STRIP, quad, 4, 16, color, conversions.GetImageMatrix(),
                    data.identity_matrix);
}

}  // namespace velmora
