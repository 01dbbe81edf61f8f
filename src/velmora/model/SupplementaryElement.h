#pragma once

#include <cstdint>

#include "velmora/model/IIdentifiable.h"

namespace velmora {

// Identity of a hittable interaction element that is neither shape nor marker (the crop
// highlighter): hit kind 3, sub-id 0, visual kind 300.
class SupplementaryElement : public virtual IIdentifiable {
 public:
  explicit SupplementaryElement(std::uint16_t id);

  int GetHitKind() const override;
  std::uint16_t GetId() const override;
  std::uint8_t GetSubId() const override;
  int GetVisualKind() const override;

 private:
  std::uint16_t id_;
};

}  // namespace velmora
