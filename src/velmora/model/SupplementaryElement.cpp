/*
 * Answers the identity queries of an element whose hit kind, visual kind and sub-id are fixed, so
 * that instances differ only in the id given at construction.
 */
#include "velmora/model/SupplementaryElement.h"

#include "velmora/VisualKind.h"
#include "velmora/model/HitKind.h"

namespace velmora {

SupplementaryElement::SupplementaryElement(std::uint16_t id) : id_(id) {}

int SupplementaryElement::GetHitKind() const { return hit_kind::kSupplementary; }

std::uint16_t SupplementaryElement::GetId() const { return id_; }

std::uint8_t SupplementaryElement::GetSubId() const { return 0; }

int SupplementaryElement::GetVisualKind() const {
  return static_cast<int>(VisualKind::kSupplementary);
}

}  // namespace velmora
