#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/GlyphSignature.h"
#include "velmora/text/IFontChain.h"
#include "velmora/text/IGlyph.h"
#include "velmora/text/TextBitmap.h"
#include "velmora/text/Typeset.h"

using velmora::FontCache;
using velmora::FontCollection;
using velmora::IGlyph;
using velmora::TextBitmap;
using velmora::TextPlacement;
using velmora::Typeset;
using velmora_test::GlyphSignature;
using velmora_test::ScopedLogger;
using velmora_test::TextConversions;
using velmora_test::Utf32;

namespace text_layout_test {

std::shared_ptr<velmora::IFontChain> Chain(const std::vector<const char*>& paths,
                                           std::unique_ptr<FontCollection>& keep) {
  keep = std::make_unique<FontCollection>();
  for (const char* path : paths) EXPECT_TRUE(keep->AddFontFromFile(path)) << path;
  return keep->GetFontChain();
}

// The text the way the reviewers type it, with the default fonts of the text tool.
struct DefaultFonts {
  DefaultFonts() {
    chain = Chain({velmora_test::kDejaVuSans, velmora_test::kDroidSansFallback}, collection);
    dejavu = Chain({velmora_test::kDejaVuSans}, dejavu_collection);
    droid = Chain({velmora_test::kDroidSansFallback}, droid_collection);
    cache = std::make_shared<FontCache>(chain);
  }
  std::unique_ptr<FontCollection> collection, dejavu_collection, droid_collection;
  std::shared_ptr<velmora::IFontChain> chain, dejavu, droid;
  std::shared_ptr<FontCache> cache;
};

// The pen positions of a line computed glyph by glyph from one font alone: where the caret
// stands before each character, and the width of the line.
struct Expected {
  std::vector<int> carets;
  int width = 0;
};

Expected PenPositions(const std::vector<std::shared_ptr<IGlyph>>& glyphs) {
  Expected expected;
  const int lead = std::max(0, -glyphs.front()->GetLeft());
  int pen = lead;
  for (const auto& glyph : glyphs) {
    expected.carets.push_back(pen);
    pen += glyph->GetAdvance();
  }
  expected.carets.push_back(pen);
  const IGlyph& last = *glyphs.back();
  expected.width = pen - last.GetAdvance() + std::max(last.GetLeft() + last.GetWidth(),
                                                      last.GetAdvance());
  return expected;
}

}  // namespace text_layout_test

using text_layout_test::DefaultFonts;
using text_layout_test::PenPositions;

TEST(TextLayout, LatinCyrillicAndChineseComeFromTheirFontsWithCaretsAtCharacterBoundaries) {
  ScopedLogger logger;
  DefaultFonts fonts;
  const auto conversions = TextConversions();
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, conversions, 8);
  ASSERT_TRUE(typeset.IsReady());
  ASSERT_EQ(typeset.GetFontSize(), 28u);
  const float outline = typeset.GetOutlineWidth();
  for (const auto code : Utf32("Ag\nТекст 文字")) {
    if (code == 10) {
      typeset.InsertNewLine();
    } else {
      typeset.InsertCharacter(code);
    }
  }
  const auto& lines = typeset.GetFrame()->GetLines();
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].GetGlyphCount(), 2);
  ASSERT_EQ(lines[1].GetGlyphCount(), 8);

  // Which font drew each character: the glyph equals that font's own glyph and differs from
  // the other font's.
  struct Source {
    int line, position;
    const char* what;
    bool from_fallback;
  };
  const Source sources[] = {
      {0, 0, "A", false}, {0, 1, "g", false}, {1, 0, "Т", false}, {1, 4, "т", false},
      {1, 5, "space", false}, {1, 6, "文", true}, {1, 7, "字", true},
  };
  for (const Source& s : sources) {
    const auto& glyph = lines[static_cast<std::size_t>(s.line)]
                            .GetGlyphs()[static_cast<std::size_t>(s.position)];
    const auto own = (s.from_fallback ? fonts.droid : fonts.dejavu)->GetGlyph(28, glyph->GetCode(), outline);
    const auto other = (s.from_fallback ? fonts.dejavu : fonts.droid)->GetGlyph(28, glyph->GetCode(), outline);
    EXPECT_EQ(GlyphSignature(*glyph), GlyphSignature(*own)) << s.what;
    EXPECT_NE(GlyphSignature(*glyph), GlyphSignature(*other)) << s.what;
  }

  // Caret positions and line widths, from each font's glyphs taken one by one.
  std::vector<std::shared_ptr<IGlyph>> first_line, second_line;
  for (const auto code : Utf32("Ag")) first_line.push_back(fonts.dejavu->GetGlyph(28, code, outline));
  for (const auto code : Utf32("Текст ")) second_line.push_back(fonts.dejavu->GetGlyph(28, code, outline));
  for (const auto code : Utf32("文字")) second_line.push_back(fonts.droid->GetGlyph(28, code, outline));
  const auto line0 = PenPositions(first_line);
  const auto line1 = PenPositions(second_line);
  struct Case {
    int index, line, x;
  };
  const Case cases[] = {
      {0, 0, line0.carets[0]},  {1, 0, line0.carets[1]},  {2, 0, line0.carets[2]},
      {3, 1, line1.carets[0]},  {4, 1, line1.carets[1]},  {8, 1, line1.carets[5]},
      {9, 1, line1.carets[6]},  {10, 1, line1.carets[7]}, {11, 1, line1.carets[8]},
  };
  for (const Case& c : cases) {
    const auto caret = typeset.GetFrame()->GetCaret(false, c.index);
    EXPECT_EQ(caret.line, c.line) << "index " << c.index;
    EXPECT_EQ(caret.x, c.x) << "index " << c.index;
  }
  EXPECT_EQ(lines[0].GetWidth(), line0.width);
  EXPECT_EQ(lines[1].GetWidth(), line1.width);
  EXPECT_EQ(typeset.GetWidth(), std::max(line0.width, line1.width));
  // Sanity of the figures themselves: at 28 pixels a Chinese character is about a square
  // em wide, a Latin A a bit more than half of it.
  EXPECT_NEAR(line1.carets[8] - line1.carets[7], 28, 2);
  EXPECT_NEAR(line0.carets[1] - line0.carets[0], 19, 2);

  // The line pitch is the taller font's (the fallback's), so both fonts fit.
  EXPECT_EQ(typeset.GetFrame()->GetLineHeight(),
            static_cast<int>(std::max(fonts.dejavu->GetLineHeight(28), fonts.droid->GetLineHeight(28))));

  // Every glyph and outline fits inside the box: nothing is cut when the text is drawn.
  TextBitmap glyphs(typeset.GetWidth(), typeset.GetHeight());
  TextBitmap outlines(typeset.GetWidth(), typeset.GetHeight());
  logger->critical.clear();
  typeset.DrawGlyphs(glyphs);
  typeset.DrawOutlines(outlines);
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
  const auto inked = [](const TextBitmap& canvas) {
    return std::count_if(canvas.GetBuffer(), canvas.GetBuffer() + canvas.GetLength(),
                         [](std::uint8_t v) { return v > 0; });
  };
  EXPECT_GT(inked(outlines), inked(glyphs));
  EXPECT_GT(inked(glyphs), 500);
}

TEST(TextLayout, AKeyboardEditBetweenScriptsChangesTheCharacterAtTheCaret) {
  DefaultFonts fonts;
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, TextConversions(), 8);
  typeset.SetTextData(Utf32("Ag\nТекст 文字"));
  // Right after 文, Backspace, then a Latin x.
  for (int i = 0; i < 10; ++i) typeset.MoveCursorRight();
  typeset.DeleteBackward();
  typeset.InsertCharacter('x');
  EXPECT_EQ(typeset.GetTextData().GetCharacters(), Utf32("Ag\nТекст x字"));
  // Up from there lands at the end of "Ag", the nearest boundary above.
  typeset.MoveCursorUp();
  EXPECT_EQ(typeset.GetTextData().GetCursor(), 2u);
}
