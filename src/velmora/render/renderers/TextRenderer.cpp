/*
 * Draws one laid-out text as a textured quad, either visibly or as a flat identification colour
 * for hit testing. GetTypeset must be called first, since it creates the layout that everything
 * else depends on. Both drawing paths go through Prepare, which rescales the layout, refreshes the
 * textures if needed and computes the box, and then through DrawTexture, which differs only in
 * texture, colour and draft flag. The blend mode is chosen before each DrawTexture call and
 * switched off at the end.
 */
#include "velmora/render/renderers/TextRenderer.h"

#include <glad/gl.h>

#include <new>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/ITextTexture.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/TextGlyphProgram.h"
#include "velmora/render/renderers/FiniteGeometry.h"
#include "velmora/text/IFontCache.h"
#include "velmora/text/TextBitmap.h"
#include "velmora/text/Typeset.h"

namespace velmora {

namespace {

// Above this sum of red, green and blue (an average above 240 of 255) a white rim would not
// show: the rim turns black.
constexpr float kNearlyWhiteSum = 720.0f / 255.0f;

}  // namespace

// Without GL data or its manager the textures stay null; construction still succeeds and IsReady
// reports the gap.
TextRenderer::TextRenderer(const std::shared_ptr<OpenGLData>& opengl_data,
                           const std::shared_ptr<IFontCache>& font_cache)
    : opengl_data_(opengl_data), font_cache_(font_cache) {
  if (opengl_data_ && opengl_data_->opengl_manager) {
    text_texture_ = opengl_data_->opengl_manager->CreateTextTexture();
    outline_texture_ = opengl_data_->opengl_manager->CreateTextTexture();
  }
}

// Stays false until GetTypeset has been called once, because the constructor does not create the
// typeset. The first missing part is logged and ends the check.
bool TextRenderer::IsReady() const {
  if (!opengl_data_ || !opengl_data_->IsReady()) {
    LogCritical("[TextRenderer] opengl_data_ is nullptr or not ready");
    return false;
  }
  if (!font_cache_ || !font_cache_->IsReady()) {
    LogCritical("[TextRenderer] font_cache_ is nullptr or not ready");
    return false;
  }
  if (!typeset_ || !typeset_->IsReady()) {
    LogCritical("[TextRenderer] typeset_ is nullptr or not ready");
    return false;
  }
  if (!text_texture_) {
    LogCritical("[TextRenderer] text_texture_ is nullptr");
    return false;
  }
  if (!outline_texture_) {
    LogCritical("[TextRenderer] outline_texture_ is nullptr");
    return false;
  }
  return true;
}

// The arguments matter only on the first call; later calls return the same typeset whatever size
// or placement they pass. Size changes reach it through UpdateScale in Prepare. A failed
// allocation returns null and is tried again on the next call.
std::shared_ptr<ITypeset> TextRenderer::GetTypeset(float text_size, TextPlacement placement,
                                                   const IConversions& conversions) {
  if (!typeset_) {
    typeset_.reset(new (std::nothrow) Typeset(placement, font_cache_, conversions, text_size));
  }
  return typeset_;
}

// Alpha is ignored. The limit is about 2.82: a grey of 0.95 per channel sums to 2.85 and gets a
// black rim, while 0.9 sums to 2.7 and gets a white one, as does pure yellow with 2.0.
Color TextRenderer::RimColor(const Color& text_color) {
  const float sum = text_color.GetRed() + text_color.GetGreen() + text_color.GetBlue();
  return sum > kNearlyWhiteSum ? Color(0.0f, 0.0f, 0.0f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void TextRenderer::Render(const Point& anchor, const Rotation& rotation,
                          const ShapeProperties& properties, const IConversions& conversions) {
  Rect box;
  // The text size travels in line_width; there is no separate size property here.
  if (!Prepare(anchor, rotation, properties.line_width, conversions, box)) return;
  IAlphaBlending& blending = *opengl_data_->alpha_blending;
  if (properties.shadow) {
    blending.EnableTextShadowBlend();
    // The rim has to be drawn before the glyphs, which then cover its inner part. Each of the two
    // passes has its own blend mode.
    DrawTexture(*outline_texture_, box, rotation, RimColor(properties.color), false, conversions);
    blending.EnableTextOverShadowBlend();
  } else {
    blending.EnableVisualBlend();
  }
  DrawTexture(*text_texture_, box, rotation, properties.color, false, conversions);
  blending.Disable();
}

void TextRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                             const Point& anchor, const Rotation& rotation,
                             const ShapeProperties& properties, const IConversions& conversions) {
  Rect box;
  if (!Prepare(anchor, rotation, properties.line_width, conversions, box)) return;
  // The shape's kind, id and sub id are packed into the colour, so the text's own colour and
  // shadow setting play no part in a hit pass.
  const Color color = MakeHitColor(opengl_data_->hit_color_codec, hit_kind, id, sub_id);
  IAlphaBlending& blending = *opengl_data_->alpha_blending;
  blending.EnableHitTextBlend();
  DrawTexture(*outline_texture_, box, rotation, color, true, conversions);
  blending.Disable();
}

bool TextRenderer::Prepare(const Point& anchor, const Rotation& rotation, float text_size,
                           const IConversions& conversions, Rect& box) {
  // Drawing assumes a ready renderer; without its parts it draws nothing rather than crash.
  if (!typeset_ || !opengl_data_ || !text_texture_ || !outline_texture_) return false;
  if (!CheckFinite(IsUsable(conversions) && IsFinite(anchor) && IsFinite(text_size),
                   "TextRenderer")) {
    return false;
  }
  // The layout must be rescaled before its width and height are read. The check that follows also
  // protects RefreshTextures, which casts both to unsigned: a negative size would become a huge
  // one.
  typeset_->UpdateScale(conversions, text_size);
  if (typeset_->GetWidth() <= 0 || typeset_->GetHeight() <= 0 || typeset_->IsEmpty()) {
    return false;
  }
  RefreshTextures();
  box = typeset_->GetImageBounds(anchor, rotation, conversions);
  return CheckFinite(IsFinite(box), "TextRenderer");
}

// The changed flag is cleared only after both uploads. If either canvas cannot be allocated the
// flag stays set, so the next draw rebuilds both textures. The inner blocks destroy the first
// canvas before the second is created, so the two never exist at once.
void TextRenderer::RefreshTextures() {
  if (!typeset_->IsChanged()) return;
  const Size size(static_cast<std::uint32_t>(typeset_->GetWidth()),
                  static_cast<std::uint32_t>(typeset_->GetHeight()));
  {
    TextBitmap glyphs(typeset_->GetWidth(), typeset_->GetHeight());
    if (!glyphs.IsReady()) {
      LogCritical("[TextRenderer] No memory for the text's canvas");
      return;
    }
    typeset_->DrawGlyphs(glyphs);
    text_texture_->Upload(size, glyphs.GetBuffer());
  }
  {
    TextBitmap outlines(typeset_->GetWidth(), typeset_->GetHeight());
    if (!outlines.IsReady()) {
      LogCritical("[TextRenderer] No memory for the text's canvas");
      return;
    }
    typeset_->DrawOutlines(outlines);
    outline_texture_->Upload(size, outlines.GetBuffer());
  }
  typeset_->ResetChanged();
}

void TextRenderer::DrawTexture(ITextTexture& texture, const Rect& box, const Rotation& rotation,
                               const Color& color, bool draft, const IConversions& conversions) {
  OpenGLData& data = *opengl_data_;
  TextGlyphProgram& program = *data.text_glyph_program;
  const float x0 = box.min.x;
  const float y0 = box.min.y;
  const float x1 = box.max.x;
  const float y1 = box.max.y;
  // Top left, bottom left, top right, bottom right; texture row 0 is the text's top row.
  const float positions[16] = {x0, y1, 0.0f, 1.0f, x0, y0, 0.0f, 1.0f,
                               x1, y1, 0.0f, 1.0f, x1, y0, 0.0f, 1.0f};
  // The box of a turned text is already turned; the coordinates turn the picture with it.
  static constexpr float kCoordinates[4][8] = {
      {0, 0, 0, 1, 1, 0, 1, 1},  // 0 degrees
      {1, 0, 0, 0, 1, 1, 0, 1},  // 90
      {1, 1, 1, 0, 0, 1, 0, 0},  // 180
      {0, 1, 1, 1, 0, 0, 1, 0},  // 270
  };
  // Each row pairs the four corners above with texture coordinates. At 90 degrees the bottom left
  // corner takes (0, 0) and the top left (1, 0), so the text starts at the bottom and reads
  // upwards. An angle other than 90, 180 or 270 is drawn unturned.
  int turn = 0;
  switch (rotation.GetDegrees()) {
    case 90:
      turn = 1;
      break;
    case 180:
      turn = 2;
      break;
    case 270:
      turn = 3;
      break;
    default:
      break;
  }
  // The program has to be current before its uniforms are set, as GL applies them to the program
  // in use.
  program.Use();
  texture.BindTexture();
  program.stage.SetMatrix4(conversions.GetImageMatrix());
  program.model.SetMatrix4(data.identity_matrix);
  program.color.SetVector4(color);
  program.is_draft.SetFloat(draft ? 1.0f : 0.0f);
  // Four vertices: 16 floats are four position components each, and the 8 below are two texture
  // coordinates each.
  program.position.SetPointer(16, positions);
  program.tex_coord.SetPointer(8, kCoordinates[turn]);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
  program.tex_coord.Disable();
}

}  // namespace velmora
