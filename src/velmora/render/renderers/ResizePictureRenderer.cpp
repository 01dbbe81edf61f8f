/*
 * Draws a rectangle textured with the image frame's part of the bound texture, stretching that
 * piece of the window copy to the size being previewed. Render turns the frame's corners into
 * texture coordinates, pairs them with the rectangle's corners and issues a single strip. It binds
 * no texture itself, so the window copy must be bound beforehand, and it dereferences the shared
 * data unchecked, so IsReady must have returned true.
 */
#include "velmora/render/renderers/ResizePictureRenderer.h"

#include <glad/gl.h>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/TextureProgram.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

ResizePictureRenderer::ResizePictureRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

bool ResizePictureRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[ResizePictureRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

void ResizePictureRenderer::Render(const Rect& rect, const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  if (data.duplication_size.IsEmpty()) {
    LogCritical("[ResizePictureRenderer::Render] duplication_size in shared data is empty");
    return;
  }
  // Width and height are divisors further down, which is why an empty window ends the call here.
  const Size window = conversions.GetWindowSize();
  if (window.IsEmpty()) {
    LogCritical("[ResizePictureRenderer::Render] The window has no size");
    return;
  }
  // The frame's window pixels are whole numbers: what is not finite must not reach them.
  const Rect frame = conversions.GetFrameRect();
  if (!CheckFinite(IsUsable(conversions) && IsFinite(rect) &&
                       IsFinite(conversions.StageRectToZoomedImage(frame)),
                   "ResizePictureRenderer")) {
    return;
  }
  if (!data.texture_program) return;
  // The frame's window pixels as shares of the window-sized copy.
  const ScreenPoint a = conversions.StagePointToView(frame.min);
  const ScreenPoint b = conversions.StagePointToView(frame.max);
  const float width = static_cast<float>(window.GetWidth());
  const float height = static_cast<float>(window.GetHeight());
  // In a window 800 wide, a frame running from view x 200 to 600 gives s0 = 0.25 and s1 = 0.75.
  const float s0 = static_cast<float>(a.x) / width;
  const float s1 = static_cast<float>(b.x) / width;
  const float t0 = static_cast<float>(a.y) / height;
  const float t1 = static_cast<float>(b.y) / height;
  const float quad[16] = {rect.min.x, rect.max.y, 0.0f, 1.0f, rect.min.x, rect.min.y, 0.0f, 1.0f,
                          rect.max.x, rect.max.y, 0.0f, 1.0f, rect.max.x, rect.min.y, 0.0f, 1.0f};
  // One pair per quad corner, in the quad's order: t0 belongs to min.y and t1 to max.y. Reordering
  // one array alone would distort the picture.
  const float coordinates[8] = {s0, t1, s0, t0, s1, t1, s1, t0};
  TextureProgram& program = *data.texture_program;
  program.Use();
  program.stage.SetMatrix4(conversions.GetImageMatrix());
  program.model.SetMatrix4(data.identity_matrix);
  program.position.SetPointer(16, quad);
  program.tex_coord.SetPointer(8, coordinates);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
  program.tex_coord.Disable();
}

}  // namespace velmora
