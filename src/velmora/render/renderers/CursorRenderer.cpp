/*
 * Draws a vertical caret from line primitives, with the halo loops first and the bar after them.
 * Both ends are converted to zoomed image coordinates before the offsets are added, so the halo's
 * distance from the bar does not grow with the zoom. Each shape is a small stack array that lives
 * until its draw returns.
 */
#include "velmora/render/renderers/CursorRenderer.h"

#include <glad/gl.h>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

namespace {

// Nothing here switches blending on, so these alphas depend on the blend state already set when
// the caret is drawn.
const Color kCaretHalo(1.0f, 1.0f, 1.0f, 0.4f);
const Color kCaretBar(0.0f, 0.0f, 0.0f, 0.9f);

// Four corners of a loop round the bar: x0 left, x1 right, y0 above the top, y1 below.
void MakeCaretLoop(float x0, float x1, float top, float bottom, float (&loop)[16]) {
  // The corners run down the x0 side and up the x1 side; GL_LINE_LOOP joins the last to the first,
  // so none is repeated.
  const float values[16] = {x0, top,    0.0f, 1.0f, x0, bottom, 0.0f, 1.0f,
                            x1, bottom, 0.0f, 1.0f, x1, top,    0.0f, 1.0f};
  for (int i = 0; i < 16; ++i) loop[i] = values[i];
}

}  // namespace

CursorRenderer::CursorRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

bool CursorRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[CursorRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

void CursorRenderer::Render(const Point& top, const Point& bottom,
                            const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  const Point p = conversions.StagePointToZoomedImage(top);
  const Point q = conversions.StagePointToZoomedImage(bottom);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(p) && IsFinite(q), "CursorRenderer")) return;
  const bool high = conversions.GetBackingScaleFactor() >= kHighResolution;
  // Only the top point's x counts; the bottom point gives just its y, which keeps the bar
  // vertical.
  const float x = p.x;
  const Matrix4& view = conversions.GetViewMatrix();
  float loop[16];
  if (high) {
    // With x at 100 the bar takes 99 and 100, so the inner loop runs at 98 and 101 and the outer
    // one at 97 and 102, each a unit further out at the ends too.
    MakeCaretLoop(x - 2.0f, x + 1.0f, p.y - 1.0f, q.y + 1.0f, loop);
    DrawMonochromatic(data, GL_LINE_LOOP, loop, 4, 16, kCaretHalo, view, data.identity_matrix);
    MakeCaretLoop(x - 3.0f, x + 2.0f, p.y - 2.0f, q.y + 2.0f, loop);
    DrawMonochromatic(data, GL_LINE_LOOP, loop, 4, 16, kCaretHalo, view, data.identity_matrix);
    const float left[8] = {x - 1.0f, p.y, 0.0f, 1.0f, x - 1.0f, q.y, 0.0f, 1.0f};
    DrawMonochromatic(data, GL_LINES, left, 2, 16, kCaretBar, view, data.identity_matrix);
  } else {
    // A single bar at x needs just one loop, a unit away on both sides.
    MakeCaretLoop(x - 1.0f, x + 1.0f, p.y - 1.0f, q.y + 1.0f, loop);
    DrawMonochromatic(data, GL_LINE_LOOP, loop, 4, 16, kCaretHalo, view, data.identity_matrix);
  }
  const float bar[8] = {x, p.y, 0.0f, 1.0f, x, q.y, 0.0f, 1.0f};
  DrawMonochromatic(data, GL_LINES, bar, 2, 16, kCaretBar, view, data.identity_matrix);
}

}  // namespace velmora
