/*
 * Draws one inserted picture from an atlas created in the constructor. Render puts it on whole
 * pixels with visual blending, while RenderHit fills its area through a single colour program with
 * the colour made from the hit ids. Both use the GL data and the atlas without testing them, so
 * IsReady has to hold first.
 */
#include "velmora/render/renderers/PictureRenderer.h"

#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/IAtlas.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/TextureSingleColorDraftProgram.h"
#include "velmora/render/renderers/FiniteGeometry.h"

namespace velmora {

PictureRenderer::PictureRenderer(const IImage* image,
                                 const std::shared_ptr<OpenGLData>& opengl_data)
    : opengl_data_(opengl_data) {
  if (image != nullptr && opengl_data_ && opengl_data_->opengl_manager) {
    atlas_ = opengl_data_->opengl_manager->CreateAtlas(*image);
  }
}

bool PictureRenderer::IsReady() const {
  if (!opengl_data_) {
    LogCritical("[PictureRenderer] opengl_data_ is nullptr");
    return false;
  }
  if (!atlas_) {
    LogCritical("[PictureRenderer] atlas_ is nullptr");
    return false;
  }
  return true;
}

void PictureRenderer::Render(const Rect& rect, const Rotation& rotation,
                             const IConversions& conversions) {
  const Rect view = conversions.StageRectToZoomedImage(rect);
  // Edges at 10.4 and 50.6 become 10 and 51, so the picture's border falls between pixels.
  const Rect rounded = Rect::Normalized(Point{std::round(view.min.x), std::round(view.min.y)},
                                        Point{std::round(view.max.x), std::round(view.max.y)});
  // The check comes before blending is switched on, so the early return leaves no state to undo.
  if (!CheckFinite(IsUsable(conversions) && IsFinite(rounded), "PictureRenderer")) return;
  opengl_data_->alpha_blending->EnableVisualBlend();
  RenderAtlas(rounded, opengl_data_.get(), atlas_.get(), rotation, conversions);
  opengl_data_->alpha_blending->Disable();
}

void PictureRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                                const Rect& rect, const Rotation& rotation,
                                const IConversions& conversions) {
  const Color color = MakeHitColor(opengl_data_->hit_color_codec, hit_kind, id, sub_id);
  // Not rounded here, so an edge of the hit area can lie up to half a pixel from the drawn one.
  const Rect view = conversions.StageRectToZoomedImage(rect);
  if (!CheckFinite(IsUsable(conversions) && IsFinite(view), "PictureRenderer")) return;
  RenderAtlasWithProgram(view, opengl_data_.get(), atlas_.get(),
                         opengl_data_->texture_single_color_draft_program.get(), rotation,
                         {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()},
                         conversions);
}

}  // namespace velmora
