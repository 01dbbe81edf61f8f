#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/text/FontChain.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/GlyphSignature.h"
#include "velmora/text/IGlyph.h"

using velmora::FontChain;
using velmora::FontCollection;
using velmora_test::GlyphSignature;
using velmora_test::kDejaVuSans;
using velmora_test::kDroidSansFallback;
using velmora_test::ReadFontFile;
using velmora_test::ScopedLogger;

namespace font_chain_test {

std::string Drawn(velmora::IFontChain& chain, std::uint32_t code, std::uint32_t size = 28) {
  const auto glyph = chain.GetGlyph(size, code, 1.0f);
  EXPECT_TRUE(glyph && glyph->IsReady()) << "code " << code;
  return glyph ? GlyphSignature(*glyph) : std::string();
}

std::shared_ptr<FontChain> ChainOf(const std::vector<const char*>& paths) {
  auto chain = std::make_shared<FontChain>();
  for (const char* path : paths) EXPECT_TRUE(chain->AddFontFromFile(path)) << path;
  return chain;
}

}  // namespace font_chain_test

using font_chain_test::ChainOf;
using font_chain_test::Drawn;

TEST(FontChain, FilesThatCannotBeReadOrAreNoFontAreSkippedWithALogLine) {
  ScopedLogger logger;
  FontCollection collection;
  EXPECT_FALSE(collection.AddFontFromFile("/nonexistent/font.ttf"));
  EXPECT_TRUE(logger->HasCritical("[FontFromFile] Can't load font face. Error: 1"));
  EXPECT_FALSE(collection.AddFontFromFile("/tmp"));
  const std::string not_a_font = "this is not a font file";
  EXPECT_FALSE(collection.AddFont(not_a_font.data(), not_a_font.size()));
  // FreeType's error code follows.
  EXPECT_TRUE(std::any_of(logger->critical.begin(), logger->critical.end(), [](const auto& m) {
    return m.rfind("[FontFromMemory] Can't load font. Error code: ", 0) == 0 && m.size() > 46;
  }));
  EXPECT_FALSE(collection.AddFont(nullptr, 100));
  EXPECT_FALSE(collection.AddFont(not_a_font.data(), 0));
  EXPECT_EQ(std::count(logger->critical.begin(), logger->critical.end(),
                       "[FontChain::AddFont] the font is nullptr or not ready"),
            5);

  // No font at all: the chain is not ready, so nothing that needs text can be built on it.
  const auto chain = collection.GetFontChain();
  ASSERT_TRUE(chain);
  EXPECT_FALSE(chain->IsReady());
  EXPECT_TRUE(logger->HasCritical("[FontChain] fonts_ vector is empty"));

  // A good font after bad ones, then a bad one again: the good one stays.
  EXPECT_TRUE(collection.AddFontFromFile(kDejaVuSans));
  EXPECT_FALSE(collection.AddFont(not_a_font.data(), not_a_font.size()));
  EXPECT_TRUE(chain->IsReady());
  EXPECT_EQ(Drawn(*chain, 'A'), Drawn(*ChainOf({kDejaVuSans}), 'A'));
}

TEST(FontChain, FontBytesAreCopiedSoTheCallerMayFreeThem) {
  FontCollection collection;
  {
    std::vector<char> bytes = ReadFontFile(kDejaVuSans);
    ASSERT_TRUE(collection.AddFont(bytes.data(), bytes.size()));
    std::fill(bytes.begin(), bytes.end(), 0);
  }
  const auto chain = collection.GetFontChain();
  EXPECT_EQ(Drawn(*chain, 0x416), Drawn(*ChainOf({kDejaVuSans}), 0x416));
}

TEST(FontChain, TheChainOutlivesItsCollection) {
  std::shared_ptr<velmora::IFontChain> chain;
  {
    FontCollection collection;
    ASSERT_TRUE(collection.AddFontFromFile(kDejaVuSans));
    chain = collection.GetFontChain();
  }
  ASSERT_TRUE(chain->IsReady());
  EXPECT_GT(chain->GetGlyph(20, 'x', 1.0f)->GetAdvance(), 0);
}

TEST(FontChain, ACharacterComesFromTheFirstFontThatMapsItElseFromTheLastFont) {
  const auto both = ChainOf({kDejaVuSans, kDroidSansFallback});
  const auto dejavu = ChainOf({kDejaVuSans});
  const auto droid = ChainOf({kDroidSansFallback});
  struct Case {
    std::uint32_t code;
    const char* what;
    velmora::IFontChain* from;
    velmora::IFontChain* not_from;
  };
  const Case cases[] = {
      {0x422, "Cyrillic Т: only the first font maps it", dejavu.get(), droid.get()},
      {0x6587, "Chinese 文: only the fallback maps it", droid.get(), dejavu.get()},
      {' ', "space: both map it, the first wins", dejavu.get(), droid.get()},
      {0x10FFFD, "mapped by neither: the last font's missing glyph", droid.get(), dejavu.get()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Drawn(*both, c.code), Drawn(*c.from, c.code)) << c.what;
    EXPECT_NE(Drawn(*both, c.code), Drawn(*c.not_from, c.code)) << c.what;
  }
}

TEST(FontChain, MetricsAreTheLargestOfTheFontsAndAFloorFromTheSize) {
  ScopedLogger logger;
  FontChain empty;
  EXPECT_EQ(empty.GetLineHeight(12), 12u);
  EXPECT_EQ(empty.GetAscender(12), 8u);
  EXPECT_EQ(empty.GetDescender(12), 4u);
  EXPECT_FALSE(empty.GetGlyph(12, 'A', 1.0f));
  EXPECT_TRUE(logger->HasCritical("[FontChain] fonts_ array is empty"));

  const auto both = ChainOf({kDejaVuSans, kDroidSansFallback});
  const auto dejavu = ChainOf({kDejaVuSans});
  const auto droid = ChainOf({kDroidSansFallback});
  for (const std::uint32_t size : {7u, 14u, 28u, 60u}) {
    EXPECT_EQ(both->GetLineHeight(size),
              std::max({size, dejavu->GetLineHeight(size), droid->GetLineHeight(size)}));
    EXPECT_EQ(both->GetAscender(size),
              std::max({2 * size / 3, dejavu->GetAscender(size), droid->GetAscender(size)}));
    EXPECT_EQ(both->GetDescender(size),
              std::max({size / 3, dejavu->GetDescender(size), droid->GetDescender(size)}));
  }
  // The fonts differ, so the maximum is a real choice: at 28 pixels the fallback's line is
  // taller than DejaVu's.
  EXPECT_GT(droid->GetLineHeight(28), dejavu->GetLineHeight(28));
  EXPECT_GE(dejavu->GetDescender(28), 1u);
}

TEST(FontChain, EachSizeRendersAtItsOwnSize) {
  const auto chain = ChainOf({kDejaVuSans, kDroidSansFallback});
  // Sizes asked for alternately in both fonts: each answer is the glyph of its own size.
  const auto small = chain->GetGlyph(10, 0x6587, 1.0f);
  const auto large = chain->GetGlyph(40, 0x6587, 1.0f);
  const auto small_again = chain->GetGlyph(10, 0x6587, 1.0f);
  EXPECT_EQ(small->GetFontSize(), 10u);
  EXPECT_GT(large->GetAdvance(), 3 * small->GetAdvance());
  EXPECT_EQ(GlyphSignature(*small), GlyphSignature(*small_again));
}
