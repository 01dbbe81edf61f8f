/*
 * Checks how a text becomes lines, caret positions, click targets and drawn pixels, using fake
 * glyphs of fixed size so that the expected numbers can be worked out by hand. A string goes
 * through Utf32 into a TextData, Layout builds the frame's lines from that, and the queries and
 * draw calls then read the result. Tests content with the ordinary fake glyphs let Laid take these
 * steps; the others set up the fake font first, since its metrics and failures have to be in place
 * before Layout. Indices count characters over the whole text, newlines included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/text/TextBitmap.h"
#include "velmora/text/TextData.h"
#include "velmora/text/TypesetFrame.h"

using velmora::TextAlignment;
using velmora::TextBitmap;
using velmora::TextData;
using velmora::TypesetFrame;
using velmora_test::FakeFonts;
using velmora_test::ScopedLogger;
using velmora_test::Utf32;

namespace typeset_frame_test {

// Fake glyphs: advance 10, box 8 x 10 standing on the baseline; line 20, ascender 14,
// descender 6.
struct Laid {
  explicit Laid(const std::string& text, TextAlignment alignment = TextAlignment::kLeft)
      : frame(14, alignment, fonts.cache, 1.0f) {
    data.Assign(Utf32(text));
    frame.Layout(data);
  }
  // Has to stay declared before frame: members are built in declaration order, and frame's
  // constructor takes fonts.cache.
  FakeFonts fonts;
  TextData data;
  TypesetFrame frame;
};

}  // namespace typeset_frame_test

using typeset_frame_test::Laid;

TEST(TypesetFrame, LinesBreakAtNewlinesAndCaretsSitAtCharacterBoundaries) {
  Laid laid("ab\ncd");
  const auto& lines = laid.frame.GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].GetStartIndex(), 0);
  EXPECT_EQ(lines[1].GetStartIndex(), 3);
  EXPECT_EQ(laid.frame.GetWidth(), 20);
  // One line step of 20 separates the baselines; the first line's ascender and the last line's
  // descender close the box at 40.
  EXPECT_EQ(laid.frame.GetHeight(), 20 + 14 + 6);
  struct Case {
    int index, line, x, top, bottom;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 20},  {1, 0, 10, 0, 20},  {2, 0, 20, 0, 20},  {3, 1, 0, 20, 40},
      {4, 1, 10, 20, 40}, {5, 1, 20, 20, 40}, {99, 1, 20, 20, 40},
  };
  for (const Case& c : cases) {
    const TypesetFrame::Caret caret = laid.frame.GetCaret(false, c.index);
    EXPECT_EQ(caret.line, c.line) << "index " << c.index;
    EXPECT_EQ(caret.x, c.x) << "index " << c.index;
    EXPECT_EQ(caret.top, c.top) << "index " << c.index;
    EXPECT_EQ(caret.bottom, c.bottom) << "index " << c.index;
  }
}

TEST(TypesetFrame, LineWidthsCountTheInkThatReachesBeyondTheAdvances) {
  struct Case {
    std::string text;
    int width;
    int first_caret_x;
  };
  FakeFonts fonts;
  // j reaches 3 pixels left of its pen; W 6 pixels beyond its advance.
  fonts.chain->metrics['j'] = {-3, 10, 6, 14, 5};
  fonts.chain->metrics['W'] = {0, 10, 16, 10, 10};
  // In "ja" the pen starts at 3 so that j's ink begins at 0, then the advances 5 and 10 bring the
  // width to 18. In "aW" the pen ends at 20 but W's ink, starting at 10 and 16 wide, ends at 26.
  const Case cases[] = {
      {"", 0, 0}, {"a", 10, 0}, {"aa", 20, 0}, {"ja", 3 + 5 + 10, 3}, {"aW", 10 + 16, 0},
  };
  for (const Case& c : cases) {
    TextData data;
    data.Assign(Utf32(c.text));
    TypesetFrame frame(14, TextAlignment::kLeft, fonts.cache, 1.0f);
    frame.Layout(data);
    EXPECT_EQ(frame.GetWidth(), c.width) << c.text;
    EXPECT_EQ(frame.GetCaret(false, 0).x, c.first_caret_x) << c.text;
  }
  // A glyph reaching 9 pixels below the baseline lowers the line past the font's descender (6).
  TextData data;
  data.Assign(Utf32("j"));
  fonts.chain->metrics['j'] = {0, 10, 6, 19, 5};
  // The cache keeps one glyph per character and pixel size, so without this the j already loaded
  // at size 14 would come back with its old metrics.
  fonts.cache->Clear();
  TypesetFrame frame(14, TextAlignment::kLeft, fonts.cache, 1.0f);
  frame.Layout(data);
  EXPECT_EQ(frame.GetHeight(), 14 + 9);
}

TEST(TypesetFrame, EmptyMeansNoCharacterInAnyLine) {
  FakeFonts fonts;
  TypesetFrame unlaid(14, TextAlignment::kLeft, fonts.cache, 1.0f);
  EXPECT_TRUE(unlaid.IsEmpty());
  EXPECT_EQ(unlaid.GetWidth(), 0);
  struct Case {
    std::string text;
    bool empty;
  };
  // Newlines only separate lines and don't count as content; a single character on a later line is
  // enough to make the frame non-empty.
  const Case cases[] = {
      {"", true}, {"\n", true}, {"\n\n", true}, {"ab", false}, {"\nab", false}, {"\n\nx\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Laid(c.text).frame.IsEmpty(), c.empty) << "\"" << c.text << "\"";
}

TEST(TypesetFrame, ACharacterWithoutAGlyphKeepsAZeroWidthPlace) {
  ScopedLogger logger;
  FakeFonts fonts;
  fonts.chain->failing = {'X'};
  fonts.chain->not_ready = {'Y'};
  TextData data;
  data.Assign(Utf32("aXbYc"));
  TypesetFrame frame(14, TextAlignment::kLeft, fonts.cache, 1.0f);
  frame.Layout(data);
  EXPECT_TRUE(logger->HasCritical(
      "[TypesetFrame] Glyph is nullptr or not ready. Glyph: 88(code: 88), font height: 14"));
  EXPECT_TRUE(logger->HasCritical(
      "[TypesetFrame] Glyph is nullptr or not ready. Glyph: 89(code: 89), font height: 14"));
  ASSERT_EQ(frame.GetLines()[0].GetGlyphCount(), 5);
  // X and Y add no advance, so the carets on both sides of each coincide: 1 and 2 at x 10, 3 and 4
  // at x 20.
  const int expected_x[] = {0, 10, 10, 20, 20, 30};
  for (int index = 0; index <= 5; ++index) {
    EXPECT_EQ(frame.GetCaret(false, index).x, expected_x[index]) << "index " << index;
  }
  // A click right of the text lands after the last character, not one before it.
  int index = -1;
  // The text ends at x 30, so 35 is still within the ten-pixel margin for clicks.
  ASSERT_TRUE(frame.GetIndexAt(35, 10, index));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(frame.GetWidth(), 30);
  // A text of such characters alone is not empty: it holds the user's characters.
  TextData only;
  only.Assign(Utf32("X"));
  frame.Layout(only);
  EXPECT_FALSE(frame.IsEmpty());
}

TEST(TypesetFrame, AlignmentOffsetsNarrowerLines) {
  struct Case {
    TextAlignment alignment;
    int second_offset;
  };
  // The lines are 40 and 30 wide: the slack of 10 goes wholly to the left of the second line for
  // right alignment and is halved for centering.
  const Case cases[] = {
      {TextAlignment::kLeft, 0}, {TextAlignment::kRight, 10}, {TextAlignment::kCenter, 5}};
  for (const Case& c : cases) {
    Laid laid("aaaa\naaa", c.alignment);
    EXPECT_EQ(laid.frame.GetLines()[0].GetOffset(), 0);
    EXPECT_EQ(laid.frame.GetLines()[1].GetOffset(), c.second_offset);
    EXPECT_EQ(laid.frame.GetCaret(false, 5).x, c.second_offset);
  }
  Laid laid("aaaa\naaa");
  // Clears the mark so that the check below sees the effect of SetAlignment alone, which must move
  // the lines without another call to Layout.
  laid.frame.ResetChanged();
  laid.frame.SetAlignment(TextAlignment::kRight);
  EXPECT_TRUE(laid.frame.IsChanged());
  EXPECT_EQ(laid.frame.GetLines()[1].GetOffset(), 10);
}

TEST(TypesetFrame, ClicksWithinTenPixelsOfTheBoxFindTheNearestBoundary) {
  Laid laid("abc\nd");  // width 30, height 40
  struct Case {
    int x, y;
    bool hit;
    int index;
  };
  // The margin is inclusive: 40 hits and 41 misses on the right, 50 hits and 51 misses below.
  // Halfway between two boundaries the left one wins, so x 15 gives 1 and 16 gives 2. A click
  // right of a short line takes that line's end, as (29, 25) does with index 5.
  const Case cases[] = {
      {-10, 5, true, 0}, {-11, 5, false, 0}, {40, 5, true, 3},  {41, 5, false, 0},
      {5, -10, true, 0}, {5, -11, false, 0}, {5, 50, true, 4},  {5, 51, false, 0},
      {14, 5, true, 1},  {15, 5, true, 1},   {16, 5, true, 2},  {29, 25, true, 5},
  };
  for (const Case& c : cases) {
    int index = -1;
    EXPECT_EQ(laid.frame.GetIndexAt(c.x, c.y, index), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
  }
}

TEST(TypesetFrame, UpAndDownKeepTheColumnAndStopAtTheEdgeLines) {
  Laid laid("abc\nd\nefgh");
  struct Case {
    int from, above, below;
  };
  // The lines start at indices 0, 4 and 6. From index 8, x 20 on the last line, up lands on 5,
  // because "d" ends at x 10 before that column is reached.
  const Case cases[] = {
      {0, 0, 4},   // first line: up stays
      {2, 2, 5},   // x 20 on "d" is its end
      {5, 1, 7},   // end of "d" (x 10)
      {8, 5, 8},   // last line: down stays
      {10, 5, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(laid.frame.IndexAbove(c.from), c.above) << c.from;
    EXPECT_EQ(laid.frame.IndexBelow(c.from), c.below) << c.from;
  }
}

TEST(TypesetFrame, GlyphsAndOutlinesAreDrawnLineByLineInsideTheBox) {
  Laid laid("ab\n c");
  TextBitmap glyphs(laid.frame.GetWidth(), laid.frame.GetHeight());
  TextBitmap outlines(laid.frame.GetWidth(), laid.frame.GetHeight());
  ScopedLogger logger;
  laid.frame.DrawGlyphs(glyphs);
  laid.frame.DrawOutlines(outlines);
  // Each fake glyph fills its 8 x 10 box on the baseline (rows baseline-10 .. baseline-1).
  std::string first_line_row;
  // Row 4 is the top row of the first line's boxes, baseline 14 less 10. Glyph pixels hold 1 and
  // outline pixels 2, so each prints as its own digit.
  for (int x = 0; x < 20; ++x) first_line_row += char('0' + glyphs.GetBuffer()[4 * 20 + x]);
  EXPECT_EQ(first_line_row, "11111111001111111100");
  std::string second_line_row;
  // Row 33 is the last one above the second baseline, 14 + 20 = 34. The fake font gives the space
  // a box too, hence ink from x 0.
  for (int x = 0; x < 20; ++x) second_line_row += char('0' + outlines.GetBuffer()[33 * 20 + x]);
  EXPECT_EQ(second_line_row, "22222222002222222200");
  int total = 0;
  for (std::int64_t i = 0; i < glyphs.GetLength(); ++i) total += glyphs.GetBuffer()[i];
  // Four boxes of 8 x 10 pixels, the space included and the newline not; a clipped or overlapping
  // box would change the sum.
  EXPECT_EQ(total, 4 * 80);
}
