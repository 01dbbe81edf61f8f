#pragma once

#include "velmora/model/HitKind.h"
#include "velmora/model/IIdentifiable.h"

namespace velmora {

// For elements that are never hit: hit kind 0 keeps them out of every id map.
class NotIdentifiable : public virtual IIdentifiable {
 public:
  int GetHitKind() const override { return hit_kind::kNone; }
  std::uint16_t GetId() const override { return 1; }
  std::uint8_t GetSubId() const override { return 0; }
  int GetVisualKind() const override { return 0; }
};

}  // namespace velmora
