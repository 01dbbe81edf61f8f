#pragma once

#include <cstdint>

#include "velmora/model/IIdentifiable.h"

namespace velmora {

// Identity of a user shape: hit kind 1, the id the visuals factory gave it, sub-id 0 unless a
// bubble adopts the shape as its arrow (1) or text (2). GetVisualKind is the concrete shape's.
class ShapeIdBase : public virtual IIdentifiable {
 public:
  explicit ShapeIdBase(std::uint16_t id);

  int GetHitKind() const override;
  std::uint16_t GetId() const override;
  std::uint8_t GetSubId() const override;

  void SetId(std::uint16_t id);
  void SetSubId(std::uint8_t sub_id);

 private:
  std::uint16_t id_;
  std::uint8_t sub_id_ = 0;
};

}  // namespace velmora
