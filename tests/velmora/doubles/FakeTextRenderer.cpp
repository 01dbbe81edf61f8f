/*
 * Records text drawing over a real typeset. GetTypeset must have made one before Render can
 * describe the text; Render then rescales it and writes its characters, placement and size into
 * last.
 */
#include "velmora/doubles/FakeTextRenderer.h"

#include "velmora/doubles/ExactText.h"
#include "velmora/text/TextData.h"

namespace velmora_test {

FakeTextRenderer::FakeTextRenderer(const std::shared_ptr<velmora::IFontCache>& cache)
    : font_cache(cache) {}

std::shared_ptr<velmora::ITypeset> FakeTextRenderer::GetTypeset(
    float text_size, velmora::TextPlacement placement, const velmora::IConversions& conversions) {
  ++typeset_requests;
  // Made once and then handed out again: later sizes and placements are ignored, and
  // refuse_typeset does not take back one already made.
  if (!typeset && !refuse_typeset) {
    typeset = std::make_shared<velmora::Typeset>(placement, font_cache, conversions, text_size);
  }
  return typeset;
}

void FakeTextRenderer::Render(const velmora::Point& text_anchor,
                              const velmora::Rotation& text_rotation,
                              const velmora::ShapeProperties& text_properties,
                              const velmora::IConversions& conversions) {
  ++renders;
  anchor = text_anchor;
  rotation = text_rotation;
  properties = text_properties;
  last = "text";
  // Without a typeset last stays at the bare word text.
  if (!typeset) return;
  // Comes before the text is built, so the characters and font size are read after the rescale.
  typeset->UpdateScale(conversions, properties.line_width);
  last += " [";
  for (const auto code : typeset->GetTextData().GetCharacters()) {
    // A space follows each code: 65 and 66 give [65 66 ].
    last += std::to_string(code) + " ";
  }
  last += "] at " + ExactText(anchor) + " turned " + std::to_string(rotation.GetDegrees()) +
          " side " + std::to_string(static_cast<int>(typeset->GetPlacement())) + " size " +
          std::to_string(typeset->GetFontSize()) + " " + ExactText(properties);
}

void FakeTextRenderer::RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                                 const velmora::Point&, const velmora::Rotation&,
                                 const velmora::ShapeProperties&, const velmora::IConversions&) {
  hit = HitKey{hit_kind, id, sub_id};
}

}  // namespace velmora_test
