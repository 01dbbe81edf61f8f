#include "velmora/render/gl/HitColor.h"

#include <cstdlib>
#include <string>

#include "velmora/Log.h"

namespace velmora {

namespace {

constexpr std::uint32_t kSubIdBits = 4;
constexpr std::uint32_t kLargestSubId = (1u << kSubIdBits) - 1;
constexpr std::uint32_t kLargestId = 0xFFFF;
constexpr std::uint32_t kChannelsMax = 0xFFFFFF;

// The largest value whose encoding (value x m + a jitter below m) fits the three channels.
std::uint32_t LargestEncodable(const HitColorCodec& codec) {
  const std::uint32_t m = codec.multiplier;
  return (kChannelsMax - (m - 1)) / m;
}

std::uint32_t HitValue(int kind, std::uint32_t id, std::uint32_t sub_id) {
  return ((id * 4u + static_cast<std::uint32_t>(kind)) << kSubIdBits) | sub_id;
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
  return kind >= 0 && kind <= 3 && id <= kLargestId && sub_id <= kLargestSubId &&
         HitValue(kind, id, sub_id) <= LargestEncodable(codec);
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
  const std::uint32_t encoded = EncodeHitValue(codec, HitValue(kind, id, sub_id));
  return Color(static_cast<float>((encoded >> 16) & 255) / 255.0f,
               static_cast<float>((encoded >> 8) & 255) / 255.0f,
               static_cast<float>(encoded & 255) / 255.0f, 1.0f);
}

void ReadHitColor(const HitColorCodec& codec, const std::uint8_t pixel[4], int& kind,
                  std::uint16_t& id, std::uint8_t& sub_id) {
  const std::uint32_t value = DecodeHitValue(
      codec, (static_cast<std::uint32_t>(pixel[0]) << 16) |
                 (static_cast<std::uint32_t>(pixel[1]) << 8) | pixel[2]);
  if (value > LargestEncodable(codec) || (value >> (kSubIdBits + 2)) > kLargestId) {
    kind = 0;
    id = 0;
    sub_id = 0;
    return;
  }
  sub_id = static_cast<std::uint8_t>(value & kLargestSubId);
  kind = static_cast<int>((value >> kSubIdBits) & 3u);
  id = static_cast<std::uint16_t>(value >> (kSubIdBits + 2));
}

}  // namespace velmora
