#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/TestFonts.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/TextBitmap.h"
#include "velmora/text/TextData.h"
#include "velmora/text/Typeset.h"

using velmora::FontCache;
using velmora::FontCollection;
using velmora::TextPlacement;
using velmora::Typeset;
using velmora_test::TextConversions;
using velmora_test::Utf32;

namespace typeset_scripts_test {

// The text tool's default fonts with Noto's Arabic, Hebrew and Devanagari faces after them, and
// a text typed character by character as the keyboard hands it over.
struct Typed {
  explicit Typed(const std::string& utf8) {
    fonts = std::make_unique<FontCollection>();
    for (const char* path :
         {velmora_test::kDejaVuSans, velmora_test::kDroidSansFallback,
          velmora_test::kNotoSansArabic, velmora_test::kNotoSansHebrew,
          velmora_test::kNotoSansDevanagari}) {
      EXPECT_TRUE(fonts->AddFontFromFile(path)) << path;
    }
    typeset = std::make_unique<Typeset>(TextPlacement::kBaseline,
                                        std::make_shared<FontCache>(fonts->GetFontChain()),
                                        TextConversions(), 8);
    for (const auto code : Utf32(utf8)) typeset->InsertCharacter(code);
  }
  std::int32_t Cursor() const {
    return static_cast<std::int32_t>(typeset->GetTextData().GetCursor());
  }
  std::int32_t CaretX() const {
    return typeset->GetFrame()->GetCaret(true, Cursor()).x;
  }
  std::unique_ptr<FontCollection> fonts;
  std::unique_ptr<Typeset> typeset;
};

}  // namespace typeset_scripts_test

using typeset_scripts_test::Typed;

TEST(TypesetScripts, ArrowsAndDeletionTakeWholeClusters) {
  // The conjunct स्ते is one step for the arrows, Backspace and Delete alike.
  Typed typed("नमस्ते");
  ASSERT_EQ(typed.Cursor(), 6);
  typed.typeset->MoveCursorLeft();
  EXPECT_EQ(typed.Cursor(), 2);
  typed.typeset->MoveCursorLeft();
  EXPECT_EQ(typed.Cursor(), 1);
  typed.typeset->MoveCursorRight();
  EXPECT_EQ(typed.Cursor(), 2);
  typed.typeset->DeleteForward();
  EXPECT_EQ(typed.typeset->GetTextData().GetCharacters(), Utf32("नम"));

  // A letter with two combining marks goes as one.
  Typed marks("ae\u0323\u0301b");
  marks.typeset->MoveCursorLeft();
  EXPECT_EQ(marks.Cursor(), 4);
  marks.typeset->MoveCursorLeft();
  EXPECT_EQ(marks.Cursor(), 1);
  marks.typeset->MoveCursorRight();
  marks.typeset->DeleteBackward();
  EXPECT_EQ(marks.typeset->GetTextData().GetCharacters(), Utf32("ab"));
  EXPECT_EQ(marks.Cursor(), 1);
}

TEST(TypesetScripts, RightToLeftTextGrowsLeftwardsAndTheArrowsMoveAcrossTheScreen) {
  Typed typed("שלום");
  // The caret after the last letter typed stands at the text's left end (past the ink a letter
  // may put left of its pen).
  EXPECT_LE(typed.CaretX(), 2);
  const std::int32_t width = typed.typeset->GetWidth();
  EXPECT_GT(width, 30);
  // Right goes back towards the first letter, which stands at the right end.
  typed.typeset->MoveCursorRight();
  EXPECT_EQ(typed.Cursor(), 3);
  for (int i = 0; i < 5; ++i) typed.typeset->MoveCursorRight();
  EXPECT_EQ(typed.Cursor(), 0);
  EXPECT_GE(typed.CaretX(), width - 3);
  typed.typeset->MoveCursorLeft();
  EXPECT_EQ(typed.Cursor(), 1);

  // The first letter is drawn at the right end: the rightmost columns hold the ink of the shin
  // alone, column by column.
  const auto columns = [](const Typed& t) {
    velmora::TextBitmap canvas(t.typeset->GetWidth(), t.typeset->GetHeight());
    t.typeset->DrawGlyphs(canvas);
    std::vector<int> sums(static_cast<std::size_t>(canvas.GetWidth()), 0);
    for (std::int32_t y = 0; y < canvas.GetHeight(); ++y) {
      for (std::int32_t x = 0; x < canvas.GetWidth(); ++x) {
        sums[static_cast<std::size_t>(x)] += canvas.GetBuffer()[y * canvas.GetWidth() + x];
      }
    }
    return sums;
  };
  const std::vector<int> word = columns(typed);
  const std::vector<int> shin = columns(Typed("ש"));
  ASSERT_LT(shin.size(), word.size());
  const std::vector<int> right_end(word.end() - static_cast<std::ptrdiff_t>(shin.size()), word.end());
  EXPECT_EQ(right_end, shin);
  const std::vector<int> left_end(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(shin.size()));
  EXPECT_NE(left_end, shin);
}
