#pragma once

#include "velmora/Rect.h"

namespace velmora {

class IConversions;

// Interaction elements that the image frame does not contain (markers, selection frames) but
// that paint only about a rectangle of the stage: the rectangle, and how many window pixels
// round it their drawing can reach. The renderer bounds their passes by it.
class IPaintArea {
 public:
  virtual ~IPaintArea() = default;
  virtual Rect GetPaintRect(const IConversions& conversions, float& margin_pixels) const = 0;
};

}  // namespace velmora
