/*
 * Draws a dashed rectangle whose dashes shift with a step counter the caller owns. Render maps the
 * rect to view coordinates, widens it by the margin, then draws the horizontal sides with one
 * program and the vertical sides with another, each through DrawLine. The counter is wrapped here
 * but not advanced, so the dashes move only if the caller changes it between frames. IsReady must
 * have returned true first, as the shared data is dereferenced unchecked.
 */
#include "velmora/render/renderers/SelectionFrameRenderer.h"

#include <glad/gl.h>

#include <algorithm>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/DashedHorizontalProgram.h"
#include "velmora/render/gl/DashedVerticalProgram.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/FiniteGeometry.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

SelectionFrameRenderer::SelectionFrameRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

bool SelectionFrameRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[SelectionFrameRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

void SelectionFrameRenderer::Render(const Rect& rect, std::int16_t margin, std::uint32_t& step,
                                    const IConversions& conversions) {
  // A flat rect returns before step is touched; the returns further down can come after step was
  // already reset.
  if (rect.max.x - rect.min.x == 0.0f || rect.max.y - rect.min.y == 0.0f) return;
  OpenGLData& data = *opengl_data_;
  const bool high = conversions.GetBackingScaleFactor() >= kHighResolution;
  const float dash = high ? 8.0f : 4.0f;
  // One dash and one gap make a period: with dash 4, steps 0 to 7 give t from 8 down to 1, and
  // step 8 starts again at 0.
  if (step >= 2 * static_cast<std::uint32_t>(dash)) step = 0;
  const float t = 2.0f * dash - static_cast<float>(step);
  Rect view = conversions.StageRectToZoomedImage(rect);
  if (margin != 0) {
    const float p = high ? 2.0f * margin : static_cast<float>(margin);
    // A negative margin can make the corners cross: with -3, an x range of 10 to 14 becomes 13 and
    // 11.
    view = Rect::Normalized(Point{view.min.x - p, view.min.y - p},
                            Point{view.max.x + p, view.max.y + p});
  }
  if (!CheckFinite(IsUsable(conversions) && IsFinite(view), "SelectionFrameRenderer")) return;
  // Both programs are checked before the first line, so a missing one leaves no half-drawn frame.
  if (!data.dashed_horizontal_program || !data.dashed_vertical_program) return;
  const float l = view.min.x + 0.1f;
  const float b = view.min.y + 0.1f;
  const float r = view.max.x;
  const float top = view.max.y;

  // The pattern's phase runs on round the frame: along the top, the bottom offset by the
  // height, the left side, the right side offset by the width.
  DashedHorizontalProgram& horizontal = *data.dashed_horizontal_program;
  horizontal.Use();
  horizontal.stage.SetMatrix4(conversions.GetViewMatrix());
  horizontal.model.SetMatrix4(data.identity_matrix);
  horizontal.dash_length.SetFloat(dash);
  // The bases make adjoining sides agree at their corners. For a frame 100 by 50 with t = 5, the
  // top left corner lies 5 from both its bases, the bottom left 55, the top right 105 and the
  // bottom right 155.
  horizontal.x_base.SetFloat(l - t);
  DrawLine(horizontal.position, l, top, r, top);
  // At high resolution a second line one unit further in thickens the side; it shares the base, so
  // its dashes line up with the outer ones.
  if (high) DrawLine(horizontal.position, l + 1.0f, top - 1.0f, r - 1.0f, top - 1.0f);
  horizontal.x_base.SetFloat(l - ((top - b) + t));
  DrawLine(horizontal.position, l, b, r, b);
  if (high) DrawLine(horizontal.position, l + 1.0f, b + 1.0f, r - 1.0f, b + 1.0f);

  DashedVerticalProgram& vertical = *data.dashed_vertical_program;
  vertical.Use();
  vertical.stage.SetMatrix4(conversions.GetViewMatrix());
  vertical.model.SetMatrix4(data.identity_matrix);
  vertical.dash_length.SetFloat(dash);
  vertical.y_base.SetFloat(t + top);
  DrawLine(vertical.position, l, b, l, top);
  if (high) DrawLine(vertical.position, l + 1.0f, b + 1.0f, l + 1.0f, top - 1.0f);
  vertical.y_base.SetFloat(t + (r - l) + top);
  DrawLine(vertical.position, r, b, r, top);
  if (high) DrawLine(vertical.position, r - 1.0f, b + 1.0f, r - 1.0f, top - 1.0f);
}

// Draws with whichever program is in use, so Use and the uniforms must come before the call, and
// position must belong to that program.
void SelectionFrameRenderer::DrawLine(ProgramAttribute& position, float x0, float y0, float x1,
                                      float y1) {
  const float line[8] = {x0, y0, 0.0f, 1.0f, x1, y1, 0.0f, 1.0f};
  position.SetPointer(16, line);
  opengl_data_->gl->DrawArrays(GL_LINES, 0, 2);
  position.Disable();
}

}  // namespace velmora
