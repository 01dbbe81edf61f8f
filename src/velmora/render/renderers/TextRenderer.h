#pragma once

#include <memory>

#include "velmora/Color.h"
#include "velmora/Rect.h"
#include "velmora/render/ITextRenderer.h"

namespace velmora {

struct OpenGLData;
class IFontCache;
class ITextTexture;

// The renderer of one text shape. It owns the text's typeset and two coverage textures of the
// whole laid-out text (glyphs and their outlines), uploaded again only after the layout
// changed, and draws the text as one textured quad in its colour, over its outline in a
// contrasting rim colour when the shadow is on. The outline, slightly fatter than the glyphs,
// is the text's hit footprint.
class TextRenderer : public ITextRenderer {
 public:
  TextRenderer(const std::shared_ptr<OpenGLData>& opengl_data,
               const std::shared_ptr<IFontCache>& font_cache);

  bool IsReady() const override;
  std::shared_ptr<ITypeset> GetTypeset(float text_size, TextPlacement placement,
                                       const IConversions& conversions) override;
  void Render(const Point& anchor, const Rotation& rotation, const ShapeProperties& properties,
              const IConversions& conversions) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& anchor,
                 const Rotation& rotation, const ShapeProperties& properties,
                 const IConversions& conversions) override;

  // The rim behind a text of this colour: white, or black behind a text that is nearly white.
  static Color RimColor(const Color& text_color);

 private:
  // Lays the text out for the conversions and refreshes the textures when the layout changed;
  // writes where the text box lies in output pixels. False when there is nothing to draw.
  bool Prepare(const Point& anchor, const Rotation& rotation, float text_size,
               const IConversions& conversions, Rect& box);
  void RefreshTextures();
  void DrawTexture(ITextTexture& texture, const Rect& box, const Rotation& rotation,
                   const Color& color, bool draft, const IConversions& conversions);

  std::shared_ptr<OpenGLData> opengl_data_;
  std::shared_ptr<IFontCache> font_cache_;
  std::shared_ptr<ITypeset> typeset_;
  std::shared_ptr<ITextTexture> text_texture_;
  std::shared_ptr<ITextTexture> outline_texture_;
};

}  // namespace velmora
