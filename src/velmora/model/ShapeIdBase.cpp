/*
 * Stores the id and sub-id of a shape under a fixed hit kind; the setters only store, so keeping
 * ids distinct is up to the caller.
 */
#include "velmora/model/ShapeIdBase.h"

#include "velmora/model/HitKind.h"

namespace velmora {

ShapeIdBase::ShapeIdBase(std::uint16_t id) : id_(id) {}

int ShapeIdBase::GetHitKind() const { return hit_kind::kShape; }

std::uint16_t ShapeIdBase::GetId() const { return id_; }

std::uint8_t ShapeIdBase::GetSubId() const { return sub_id_; }

void ShapeIdBase::SetId(std::uint16_t id) { id_ = id; }

void ShapeIdBase::SetSubId(std::uint8_t sub_id) { sub_id_ = sub_id; }

}  // namespace velmora
