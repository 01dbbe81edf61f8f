#include "velmora/render/renderers/ImageFrameRenderer.h"

#include <glad/gl.h>

#include <cmath>
#include <initializer_list>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/BufferDrawing.h"
#include "velmora/render/renderers/FiniteGeometry.h"
#include "velmora/render/renderers/RendererConstants.h"

namespace velmora {

namespace {

const Color kFrameInner(30.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1.0f);
const Color kFrameOuter(59.0f / 255.0f, 59.0f / 255.0f, 59.0f / 255.0f, 1.0f);

void DrawFrameLines(OpenGLData& data, GLenum mode, std::initializer_list<Point> points,
                    const Color& color, const Matrix4& view) {
  float vertices[8 * 4];
  int count = 0;
  for (const Point& point : points) {
    vertices[count * 4] = point.x;
    vertices[count * 4 + 1] = point.y;
    vertices[count * 4 + 2] = 0.0f;
    vertices[count * 4 + 3] = 1.0f;
    if (++count == 8) break;
  }
  DrawMonochromatic(data, mode, vertices, count, 16, color, view, data.identity_matrix);
}

}  // namespace

ImageFrameRenderer::ImageFrameRenderer(const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {}

bool ImageFrameRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[ImageFrameRenderer] opengl_data_ is nullptr");
    return false;
  }
  return true;
}

void ImageFrameRenderer::Render(const Rect& rect, const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  const Rect view_rect = conversions.StageRectToZoomedImage(rect);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(view_rect), "ImageFrameRenderer")) return;
  const float l = std::round(view_rect.min.x);
  const float r = std::round(view_rect.max.x);
  const float b = std::round(view_rect.min.y);
  const float t = std::round(view_rect.max.y);
  const Matrix4& view = conversions.GetViewMatrix();
  // Only above the high-resolution scale: exactly 1.5 still gets the single lines.
  if (conversions.GetBackingScaleFactor() > kHighResolution) {
    DrawFrameLines(data, GL_LINE_STRIP, {{l, b}, {l, t}, {r, t}, {r, b}, {l - 1, b}}, kFrameInner,
                   view);
    DrawFrameLines(data, GL_LINE_STRIP,
                   {{l - 1, b - 1}, {l - 1, t + 1}, {r + 1, t + 1}, {r + 1, b - 1}, {l - 2, b - 1}},
                   kFrameInner, view);
    DrawFrameLines(data, GL_LINE_LOOP,
                   {{l - 2, b - 1},
                    {l - 2, t},
                    {l, t + 2},
                    {r, t + 2},
                    {r + 2, t},
                    {r + 2, b},
                    {r, b - 2},
                    {l - 1, b - 2}},
                   kFrameOuter, view);
    DrawFrameLines(data, GL_LINE_LOOP,
                   {{l - 3, b - 1},
                    {l - 3, t},
                    {l, t + 3},
                    {r, t + 3},
                    {r + 3, t},
                    {r + 3, b},
                    {r, b - 3},
                    {l - 1, b - 3}},
                   kFrameOuter, view);
    return;
  }
  DrawFrameLines(data, GL_LINE_LOOP, {{l, b}, {l, t}, {r, t}, {r, b}}, kFrameInner, view);
  DrawFrameLines(data, GL_LINE_LOOP,
                 {{l - 1, b},
                  {l - 1, t - 1},
                  {l + 1, t + 1},
                  {r - 1, t + 1},
                  {r + 1, t - 1},
                  {r + 1, b + 1},
                  {r - 1, b - 1},
                  {l, b - 1}},
                 kFrameOuter, view);
}

}  // namespace velmora
