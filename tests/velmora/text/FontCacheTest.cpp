#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "velmora/doubles/FakeFontChain.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/IGlyph.h"

using velmora::FontCache;
using velmora_test::FakeFontChain;
using velmora_test::ScopedLogger;

using Requests = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(FontCache, AGlyphIsMadeOncePerCharacterAtTheCurrentSize) {
  auto chain = std::make_shared<FakeFontChain>();
  FontCache cache(chain);
  const auto first = cache.GetGlyph(14, 65, 1.5f);
  cache.GetGlyph(16, 65, 1.5f);
  cache.GetGlyph(16, 65, 1.5f);
  // Any outline width at the same size gets the glyph made first.
  cache.GetGlyph(16, 65, 4.0f);
  cache.GetGlyph(16, 66, 1.5f);
  EXPECT_EQ(chain->requests, (Requests{{14, 65}, {16, 65}, {16, 66}}));
  // Another size dropped the first glyph.
  cache.GetGlyph(14, 65, 1.5f);
  EXPECT_EQ(chain->requests.size(), 4u);
  EXPECT_EQ(first->GetFontSize(), 14u);
}

TEST(FontCache, AGlyphThatCouldNotBeMadeIsAskedForOnce) {
  auto chain = std::make_shared<FakeFontChain>();
  chain->failing = {7};
  FontCache cache(chain);
  EXPECT_FALSE(cache.GetGlyph(14, 7, 1.0f));
  EXPECT_FALSE(cache.GetGlyph(14, 7, 1.0f));
  EXPECT_EQ(chain->requests.size(), 1u);
  cache.Clear();
  EXPECT_FALSE(cache.GetGlyph(14, 7, 1.0f));
  EXPECT_EQ(chain->requests.size(), 2u);
}

// Typing many different characters keeps the cache within its byte budget: the glyphs asked
// for longest ago go first, those in use stay.
TEST(FontCache, TheGlyphsKeptStayWithinTheByteBudget) {
  auto chain = std::make_shared<FakeFontChain>();
  chain->glyph_memory_size = 936;  // with the entry's own 64 bytes: 1000 per glyph
  FontCache cache(chain, 10'000);
  for (std::uint32_t code = 1; code <= 10; ++code) cache.GetGlyph(20, code, 1.0f);
  EXPECT_EQ(cache.GetGlyphCount(), 10u);
  EXPECT_EQ(cache.GetByteSize(), 10'000u);
  // Code 1 is used again, so code 2 is now the oldest.
  cache.GetGlyph(20, 1, 1.0f);
  for (std::uint32_t code = 100; code < 5000; ++code) {
    cache.GetGlyph(20, code, 1.0f);
    if (code % 4 == 0) cache.GetGlyph(20, 1, 1.0f);
    ASSERT_LE(cache.GetByteSize(), 10'000u);
  }
  EXPECT_EQ(cache.GetGlyphCount(), 10u);
  const std::size_t before = chain->requests.size();
  cache.GetGlyph(20, 1, 1.0f);
  cache.GetGlyph(20, 4999, 1.0f);
  EXPECT_EQ(chain->requests.size(), before) << "recently used glyphs were dropped";
  cache.GetGlyph(20, 2, 1.0f);
  EXPECT_EQ(chain->requests.size(), before + 1);
}

TEST(FontCache, AGlyphLargerThanTheBudgetIsStillKeptAlone) {
  auto chain = std::make_shared<FakeFontChain>();
  chain->glyph_memory_size = 5000;
  FontCache cache(chain, 1000);
  const auto glyph = cache.GetGlyph(20, 'a', 1.0f);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(cache.GetGlyphCount(), 1u);
  cache.GetGlyph(20, 'a', 1.0f);
  EXPECT_EQ(chain->requests.size(), 1u);
  cache.GetGlyph(20, 'b', 1.0f);
  EXPECT_EQ(cache.GetGlyphCount(), 1u);
}

TEST(FontCache, MetricsComeFromTheChainAndReadinessFromIt) {
  auto chain = std::make_shared<FakeFontChain>();
  chain->line_height = 31;
  chain->ascender = 22;
  chain->descender = 9;
  FontCache cache(chain);
  EXPECT_TRUE(cache.IsReady());
  EXPECT_EQ(cache.GetLineHeight(20), 31u);
  EXPECT_EQ(cache.GetAscender(20), 22u);
  EXPECT_EQ(cache.GetDescender(20), 9u);

  ScopedLogger logger;
  FontCache without(nullptr);
  EXPECT_FALSE(without.IsReady());
  EXPECT_TRUE(logger->HasCritical("[FontCache] font_chain_ is nullptr or not ready"));
  EXPECT_FALSE(without.GetGlyph(20, 'a', 1.0f));
}
