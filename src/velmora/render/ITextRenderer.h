#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/Rotation.h"
#include "velmora/model/ShapeProperties.h"
#include "velmora/text/TextPlacement.h"

namespace velmora {

class IConversions;
class ITypeset;

// Draws one text shape; each text has a renderer of its own, which also holds its typeset.
// Anchors are stage points: the typeset places the text box against them (see ITypeset).
class ITextRenderer : public ICheckable {
 public:
  // The text's typeset, made by the first call at the pixel size that the text size (the
  // shape's line width, stage units) gives under the conversions; every later call answers the
  // same typeset and ignores its arguments. Empty when it could not be made.
  virtual std::shared_ptr<ITypeset> GetTypeset(float text_size, TextPlacement placement,
                                               const IConversions& conversions) = 0;
  // Lays the text out again first when the conversions change its pixel size.
  virtual void Render(const Point& anchor, const Rotation& rotation,
                      const ShapeProperties& properties, const IConversions& conversions) = 0;
  virtual void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const Point& anchor,
                         const Rotation& rotation, const ShapeProperties& properties,
                         const IConversions& conversions) = 0;
};

}  // namespace velmora
