#pragma once

#include <cstdint>

namespace velmora {

// Identity for the hit test: hit kind (see HitKind.h), id unique within the hit kind, sub-id
// (0 for an element of its own; a bubble's arrow and text use 1 and 2), and visual kind.
class IIdentifiable {
 public:
  virtual ~IIdentifiable() = default;
  virtual int GetHitKind() const = 0;
  virtual std::uint16_t GetId() const = 0;
  virtual std::uint8_t GetSubId() const = 0;
  // VisualKind values for shapes, MarkerKind values for markers, 300 for other elements.
  virtual int GetVisualKind() const = 0;
};

}  // namespace velmora
