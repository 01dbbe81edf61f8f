#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "velmora/render/gl/HitColor.h"

namespace {

using velmora::HitColorCodec;

// The bytes a framebuffer stores for the colour (GL rounds to the nearest step).
void ToBytes(const velmora::Color& color, std::uint8_t bytes[4]) {
  bytes[0] = static_cast<std::uint8_t>(std::lround(color.GetRed() * 255.0f));
  bytes[1] = static_cast<std::uint8_t>(std::lround(color.GetGreen() * 255.0f));
  bytes[2] = static_cast<std::uint8_t>(std::lround(color.GetBlue() * 255.0f));
  bytes[3] = static_cast<std::uint8_t>(std::lround(color.GetAlpha() * 255.0f));
}

TEST(HitColor, TheMultiplierIsAlwaysOdd) {
  HitColorCodec codec(3);
  EXPECT_EQ(velmora::SetHitMultiplier(codec, 0), 1u);
  EXPECT_EQ(velmora::SetHitMultiplier(codec, 4), 5u);
  EXPECT_EQ(velmora::SetHitMultiplier(codec, 3), 3u);
  EXPECT_EQ(codec.multiplier, 3u);
  EXPECT_EQ(HitColorCodec(8).multiplier, 9u);
}

TEST(HitColor, EncodingAddsAJitterBelowTheMultiplier) {
  const HitColorCodec codec(3);
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t encoded = velmora::EncodeHitValue(codec, 100);
    EXPECT_GE(encoded, 300u);
    EXPECT_LE(encoded, 302u);
    EXPECT_EQ(velmora::DecodeHitValue(codec, encoded), 100u);
  }
}

TEST(HitColor, EveryKeyEitherComesBackOrReadsAsNothing) {
  const HitColorCodec codec(3);
  int intact = 0;
  for (int kind = 0; kind < 4; ++kind) {
    for (std::uint32_t id = 0; id < 65536; ++id) {
      const auto sub_id = static_cast<std::uint8_t>((id * 7 + kind) % 256);
      std::uint8_t bytes[4];
      ToBytes(velmora::MakeHitColor(codec, kind, static_cast<std::uint16_t>(id), sub_id), bytes);
      ASSERT_EQ(bytes[3], 255);
      int read_kind = -1;
      std::uint16_t read_id = 1;
      std::uint8_t read_sub_id = 1;
      velmora::ReadHitColor(codec, bytes, read_kind, read_id, read_sub_id);
      if (sub_id <= 15) {
        ASSERT_EQ(read_kind, kind) << id;
        ASSERT_EQ(read_id, id);
        ASSERT_EQ(read_sub_id, sub_id);
        ++intact;
      } else {
        ASSERT_EQ(read_kind, 0) << "kind " << kind << " id " << id << " sub-id " << int(sub_id);
        ASSERT_EQ(read_id, 0);
        ASSERT_EQ(read_sub_id, 0);
      }
    }
  }
  // Every id of every kind with a sub-id the elements use.
  EXPECT_GT(intact, 4 * 4000);
}

TEST(HitColor, EveryIdTheCountersHandOutComesBackForEveryKindAndSubId) {
  const HitColorCodec codec(3);
  for (int kind = 0; kind < 4; ++kind) {
    for (std::uint32_t id = 0; id < 65536; ++id) {
      for (std::uint8_t sub : {0, 1, 2, 15}) {
        std::uint8_t bytes[4];
        // Several times: the jitter is random.
        for (int round = 0; round < 2; ++round) {
          ToBytes(velmora::MakeHitColor(codec, kind, static_cast<std::uint16_t>(id), sub), bytes);
          int read_kind = -1;
          std::uint16_t read_id = 1;
          std::uint8_t read_sub_id = 1;
          velmora::ReadHitColor(codec, bytes, read_kind, read_id, read_sub_id);
          ASSERT_EQ(read_kind, kind) << id;
          ASSERT_EQ(read_id, id);
          ASSERT_EQ(read_sub_id, sub);
        }
      }
    }
  }
}

TEST(HitColor, TheLargestKeyAndAnOrdinaryOneComeBack) {
  const HitColorCodec codec(3);
  std::uint8_t bytes[4];
  int kind = -1;
  std::uint16_t id = 0;
  std::uint8_t sub_id = 0;
  ToBytes(velmora::MakeHitColor(codec, 3, 65535, 0), bytes);
  velmora::ReadHitColor(codec, bytes, kind, id, sub_id);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(id, 65535);
  ToBytes(velmora::MakeHitColor(codec, 1, 100, 2), bytes);
  velmora::ReadHitColor(codec, bytes, kind, id, sub_id);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(id, 100);
  EXPECT_EQ(sub_id, 2);
}

TEST(HitColor, ColoursNoKeyMakesReadAsNothing) {
  const HitColorCodec codec(3);
  // Colours above the largest key's encoding decode past the last id.
  for (auto pixel : {std::array<std::uint8_t, 4>{255, 255, 0, 255},
                     std::array<std::uint8_t, 4>{255, 255, 255, 255},
                     std::array<std::uint8_t, 4>{193, 0, 0, 255}}) {
    int kind = -1;
    std::uint16_t id = 1;
    std::uint8_t sub_id = 1;
    velmora::ReadHitColor(codec, pixel.data(), kind, id, sub_id);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(sub_id, 0);
  }
}

}  // namespace
