#include "velmora/render/gl/HitColor.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "velmora/Log.h"

namespace velmora {

namespace {

// The largest value whose encoding (value x m + a jitter below m) fits the given channel bits.
std::uint32_t LargestEncodable(const HitColorCodec& codec, std::uint32_t channel_max) {
  const std::uint32_t m = codec.multiplier;
  return channel_max < m - 1 ? 0 : (channel_max - (m - 1)) / m;
}

std::uint32_t HitKey(int kind, std::uint32_t id) {
  return id * 4u + static_cast<std::uint32_t>(kind);
}

// Ids are encodable with every kind or with none, so that an id never hits for one kind and
// not for another.
std::uint32_t LargestId(const HitColorCodec& codec) {
  const std::uint32_t largest_key = LargestEncodable(codec, 0xFFFF);
  return largest_key < 3 ? 0 : std::min<std::uint32_t>((largest_key - 3) / 4, 0x3FFF);
}

}  // namespace

HitColorCodec::HitColorCodec(std::uint32_t value) { SetHitMultiplier(*this, value); }

std::uint32_t SetHitMultiplier(HitColorCodec& codec, std::uint32_t value) {
  codec.multiplier = value == 0 ? 1 : (value % 2 == 0 ? value + 1 : value);
  return codec.multiplier;
}

std::uint32_t EncodeHitValue(const HitColorCodec& codec, std::uint32_t value) {
  const auto jitter = static_cast<std::uint32_t>(std::rand()) % codec.multiplier;
  return value * codec.multiplier + jitter;
}

std::uint32_t DecodeHitValue(const HitColorCodec& codec, std::uint32_t value) {
  return value / codec.multiplier;
}

bool IsEncodableHitKey(const HitColorCodec& codec, int kind, std::uint32_t id,
                       std::uint32_t sub_id) {
  return kind >= 0 && kind <= 3 && id <= LargestId(codec) &&
         sub_id <= LargestEncodable(codec, 0xFF);
}

Color MakeHitColor(const HitColorCodec& codec, int kind, std::uint16_t id, std::uint8_t sub_id) {
  if (!IsEncodableHitKey(codec, kind, id, sub_id)) {
    // Every hit pass draws the element again: one message is enough.
    static bool reported = false;
    if (!reported) {
      reported = true;
      LogCritical(
          "[MakeHitColor] Hit key out of range, drawn as no hit. Kind: " + std::to_string(kind) +
          ", id: " + std::to_string(id) + ", sub-id: " + std::to_string(sub_id));
    }
    return Color(0.0f, 0.0f, 0.0f, 1.0f);
  }
  const std::uint32_t key = EncodeHitValue(codec, HitKey(kind, id));
  const std::uint32_t sub = EncodeHitValue(codec, sub_id);
  return Color(static_cast<float>((key >> 8) & 255) / 255.0f,
               static_cast<float>(key & 255) / 255.0f, static_cast<float>(sub & 255) / 255.0f,
               1.0f);
}

void ReadHitColor(const HitColorCodec& codec, const std::uint8_t pixel[4], int& kind,
                  std::uint16_t& id, std::uint8_t& sub_id) {
  const std::uint32_t key =
      DecodeHitValue(codec, (static_cast<std::uint32_t>(pixel[0]) << 8) | pixel[1]);
  const std::uint32_t sub = DecodeHitValue(codec, pixel[2]);
  if ((key >> 2) > LargestId(codec) || sub > LargestEncodable(codec, 0xFF)) {
    kind = 0;
    id = 0;
    sub_id = 0;
    return;
  }
  kind = static_cast<int>(key & 3u);
  id = static_cast<std::uint16_t>((key >> 2) & 0x3FFFu);
  sub_id = static_cast<std::uint8_t>(sub);
}

}  // namespace velmora
