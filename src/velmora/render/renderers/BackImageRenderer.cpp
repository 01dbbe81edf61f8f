/*
 * Cuts one image into an atlas of tiles at construction and draws those tiles into a stage
 * rectangle with visual blending on. Render uses the GL data and the atlas directly, so IsReady
 * has to hold before it is called.
 */
#include "velmora/render/renderers/BackImageRenderer.h"

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/IAtlas.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

BackImageRenderer::BackImageRenderer(const IImage* image,
                                     const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {
  if (image != nullptr && opengl_data_ && opengl_data_->opengl_manager) {
    atlas_ = opengl_data_->opengl_manager->CreateAtlas(*image);
  }
}

bool BackImageRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[BackImageRenderer] opengl_data_ is nullptr");
    return false;
  }
  if (!atlas_) {
    LogCritical("[BackImageRenderer] Atlas is nullptr");
    return false;
  }
  return true;
}

void BackImageRenderer::Render(const Rect& rect, const Rotation& rotation,
                               const IConversions& conversions) {
  const Rect view = conversions.StageRectToZoomedImage(rect);
  // Comes before the blend is switched on, so this early return has no blend state to undo.
  if (!CheckFinite(IsUsable(conversions) && IsFinite(view), "BackImageRenderer")) return;
  opengl_data_->alpha_blending->EnableVisualBlend();
  RenderAtlas(view, opengl_data_.get(), atlas_.get(), rotation, conversions);
  opengl_data_->alpha_blending->Disable();
}

}  // namespace velmora
