#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "velmora/Point.h"
#include "velmora/Rotation.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/model/ShapeProperties.h"
#include "velmora/render/ITextRenderer.h"
#include "velmora/text/IFontCache.h"
#include "velmora/text/Typeset.h"

namespace velmora_test {

// A text renderer without GL: it makes a real typeset over the font cache it is given and, as
// the real one, lays the text out again for the conversions before drawing. It keeps what it
// was last asked to draw (also as exact text: characters, anchor, turn, side, pixel size and
// properties) and the last hit drawing. With refuse_typeset it makes no typeset.
class FakeTextRenderer : public velmora::ITextRenderer {
 public:
  explicit FakeTextRenderer(const std::shared_ptr<velmora::IFontCache>& font_cache);

  bool IsReady() const override { return ready; }
  std::shared_ptr<velmora::ITypeset> GetTypeset(float text_size, velmora::TextPlacement placement,
                                                const velmora::IConversions& conversions) override;
  void Render(const velmora::Point& anchor, const velmora::Rotation& rotation,
              const velmora::ShapeProperties& properties,
              const velmora::IConversions& conversions) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const velmora::Point& anchor,
                 const velmora::Rotation& rotation, const velmora::ShapeProperties& properties,
                 const velmora::IConversions& conversions) override;

  bool ready = true;
  bool refuse_typeset = false;
  int typeset_requests = 0;
  int renders = 0;
  std::shared_ptr<velmora::IFontCache> font_cache;
  std::shared_ptr<velmora::Typeset> typeset;
  velmora::Point anchor;
  velmora::Rotation rotation;
  velmora::ShapeProperties properties;
  HitKey hit;
  std::string last;
};

}  // namespace velmora_test
