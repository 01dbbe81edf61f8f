#pragma once

#include <cstdint>

#include "velmora/Color.h"

namespace velmora {

// The hit layer's colours. An element's hit key is its kind (2 bits), its id (the 16 bits the
// id counters hand out) and its sub-id (the part of the element, 4 bits). The three make one
// 22-bit value (key x 16 + sub-id, key = id x 4 + kind) that goes into red, green and blue as
// value x m + j, with a random jitter j below the odd multiplier m, so neighbouring keys do not
// get near-identical colours. With m up to 3 every id of every kind decodes exactly, however long
// the session; a sub-id above 15 (none is used) is drawn as "nothing here", never as the colour
// of another element.
struct HitColorCodec {
  explicit HitColorCodec(std::uint32_t value);

  std::uint32_t multiplier = 1;
};

// Stores the value made odd (0 becomes 1, an even value the next odd one); returns it.
std::uint32_t SetHitMultiplier(HitColorCodec& codec, std::uint32_t value);
std::uint32_t EncodeHitValue(const HitColorCodec& codec, std::uint32_t value);
std::uint32_t DecodeHitValue(const HitColorCodec& codec, std::uint32_t value);
// True when the key comes back intact from its colour.
bool IsEncodableHitKey(const HitColorCodec& codec, int kind, std::uint32_t id,
                       std::uint32_t sub_id);
// The key's colour, opaque; opaque black (nothing here) for a key that is not encodable.
Color MakeHitColor(const HitColorCodec& codec, int kind, std::uint16_t id, std::uint8_t sub_id);
// Decodes the RGBA bytes of a hit layer pixel; a colour no encodable key makes reads as
// kind 0, id 0, sub-id 0 (nothing).
void ReadHitColor(const HitColorCodec& codec, const std::uint8_t pixel[4], int& kind,
                  std::uint16_t& id, std::uint8_t& sub_id);

}  // namespace velmora
