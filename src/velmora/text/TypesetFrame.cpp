/*
 * Breaks a text into lines of glyphs at one font size and answers caret, hit-test, size and
 * drawing questions from them. Layout tries to shape the lines and, if that fails for one, sets
 * the whole text again with one glyph per character; offsets come last, as they depend on the
 * widest line. Indexes count characters of the whole text, so a line's start index is subtracted
 * before the line is asked about a position. The answers fit the text given to the last Layout.
 */
#include "velmora/text/TypesetFrame.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <new>
#include <string>

#include "velmora/Log.h"
#include "velmora/text/PlaceholderGlyph.h"
#include "velmora/text/TextData.h"

namespace velmora {

TypesetFrame::TypesetFrame(std::uint32_t font_size, TextAlignment alignment,
                           const std::shared_ptr<IFontCache>& font_cache, float outline_width)
    : font_size_(font_size),
      outline_width_(outline_width),
      font_cache_(font_cache),
      alignment_(alignment) {
  if (!font_cache_) return;
  line_height_ = static_cast<std::int32_t>(font_cache_->GetLineHeight(font_size_));
  ascender_ = static_cast<std::int32_t>(font_cache_->GetAscender(font_size_));
  descender_ = static_cast<std::int32_t>(font_cache_->GetDescender(font_size_));
}

bool TypesetFrame::IsReady() const {
  if (!font_cache_ || !font_cache_->IsReady()) {
    LogCritical("[TypesetFrame] font_cache_ is nullptr or not ready");
    return false;
  }
  return true;
}

TypesetLine TypesetFrame::NewLine(std::int32_t start_index) const {
  TypesetLine line(line_height_, ascender_, descender_);
  line.SetStartIndex(start_index);
  return line;
}

void TypesetFrame::Layout(const TextData& text_data) {
  lines_.clear();
  lines_.push_back(NewLine(0));
  const CodePoints& characters = text_data.GetCharacters();
  if (LayoutShaped(characters)) {
    ApplyAlignment();
    changed_ = true;
    return;
  }
  // LayoutShaped may have added lines before it failed, so the fallback starts afresh.
  lines_.clear();
  lines_.push_back(NewLine(0));
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::uint32_t code = characters[i];
    if (code == 10) {
      // The line break belongs to neither line: "ab", a break and "cd" give lines starting at 0
      // and 3, and index 2 is the end of the first.
      lines_.push_back(NewLine(static_cast<std::int32_t>(i) + 1));
      continue;
    }
    std::shared_ptr<IGlyph> glyph;
    if (font_cache_) glyph = font_cache_->GetGlyph(font_size_, code, outline_width_);
    if (!glyph || !glyph->IsReady()) {
      LogCritical("[TypesetFrame] Glyph is nullptr or not ready. Glyph: " + std::to_string(code) +
                  "(code: " + std::to_string(code) + "), font height: " +
                  std::to_string(font_size_));
      // Keeps the line's entries one per character, so the caret and the edits agree.
      glyph.reset(new (std::nothrow) PlaceholderGlyph(code, font_size_));
      if (!glyph) continue;
    }
    lines_.back().AddGlyph(glyph);
  }
  ApplyAlignment();
  changed_ = true;
}

bool TypesetFrame::LayoutShaped(const CodePoints& characters) {
  if (!font_cache_) return false;
  // A keystroke changes one line: the others keep the shapes and glyphs of the layout before.
  std::map<CodePoints, std::shared_ptr<const ShapedLineGlyphs>> shaped_now;
  std::size_t start = 0;
  // When the text ends with a line break, start equals the size and one more pass handles the
  // empty last line; an empty text takes the same single pass. The exit is the test after the line
  // is placed.
  while (start <= characters.size()) {
    std::size_t end = start;
    while (end < characters.size() && characters[end] != 10) ++end;
    // Taken anew on each pass, since the push_back below can move the lines and leave an older
    // reference dangling.
    TypesetLine& line = lines_.back();
    if (end > start) {
      CodePoints text(characters.begin() + static_cast<std::ptrdiff_t>(start),
                      characters.begin() + static_cast<std::ptrdiff_t>(end));
      std::shared_ptr<const ShapedLineGlyphs> placed_line;
      // The key is the characters without their position, so a line that moved down the text is
      // still found. Only the layout before is searched: a new line that occurs twice is shaped
      // twice.
      if (const auto kept = shaped_lines_.find(text); kept != shaped_lines_.end()) {
        placed_line = kept->second;
      } else {
        ShapedLine shaped;
        // On failure shaped_lines_ keeps its earlier entries, which stay valid because a frame's
        // size and outline do not change.
        if (!font_cache_->Shape(text.data(), text.size(), font_size_, shaped)) return false;
        std::vector<std::shared_ptr<IGlyph>> glyphs;
        glyphs.reserve(shaped.GetGlyphs().size());
        for (const ShapedGlyph& placed : shaped.GetGlyphs()) {
          // Clusters count from the line's start: cluster 1 in a line starting at 3 is
          // characters[4].
          const std::uint32_t code = characters[start + static_cast<std::size_t>(placed.cluster)];
          std::shared_ptr<IGlyph> glyph =
              font_cache_->GetShapedGlyph(font_size_, placed, code, outline_width_);
          if (!glyph || !glyph->IsReady()) {
            LogCritical("[TypesetFrame] Glyph is nullptr or not ready. Glyph index: " +
                        std::to_string(placed.glyph_index) + "(code: " + std::to_string(code) +
                        "), font height: " + std::to_string(font_size_));
            // Keeps one glyph for each shaped glyph, in the same order, so the two lists handed to
            // Make match.
            glyph.reset(new (std::nothrow) PlaceholderGlyph(code, font_size_));
            if (!glyph) return false;
          }
          glyphs.push_back(std::move(glyph));
        }
        placed_line = ShapedLineGlyphs::Make(std::move(shaped), std::move(glyphs));
      }
      line.SetShaped(placed_line);
      shaped_now.emplace(std::move(text), std::move(placed_line));
    }
    if (end >= characters.size()) break;
    lines_.push_back(NewLine(static_cast<std::int32_t>(end) + 1));
    start = end + 1;
  }
  // Replacing the map drops the lines that left the text, so it does not grow with editing.
  shaped_lines_ = std::move(shaped_now);
  return true;
}

std::int32_t TypesetFrame::LineOf(std::int32_t index) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::int32_t start = lines_[i].GetStartIndex();
    // Both ends count, so the caret can stand after the last character. Neighbours do not overlap,
    // as the break takes up an index: lines of 2 characters at 0 and 3 cover 0 to 2 and 3 to 5.
    if (start <= index && index <= start + lines_[i].GetLength()) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int32_t TypesetFrame::NextStop(std::int32_t index) const {
  const std::int32_t at = LineOf(index);
  if (at < 0) return index + 1;
  const TypesetLine& line = lines_[static_cast<std::size_t>(at)];
  const std::int32_t start = line.GetStartIndex();
  // The end of a line steps over its line break.
  if (index >= start + line.GetLength() || !line.GetShaped()) return index + 1;
  return start + line.GetShaped()->NextStop(index - start);
}

std::int32_t TypesetFrame::PreviousStop(std::int32_t index) const {
  const std::int32_t at = LineOf(index);
  if (at < 0) return index - 1;
  const TypesetLine& line = lines_[static_cast<std::size_t>(at)];
  const std::int32_t start = line.GetStartIndex();
  // At a line's start, one step back is the end of the line before; at index 0 it gives -1, which
  // callers must expect.
  if (index <= start || !line.GetShaped()) return index - 1;
  return start + line.GetShaped()->PreviousStop(index - start);
}

std::int32_t TypesetFrame::MoveVisually(std::int32_t index, bool to_the_right) const {
  const std::int32_t at = LineOf(index);
  if (at < 0) return index + (to_the_right ? 1 : -1);
  const TypesetLine& line = lines_[static_cast<std::size_t>(at)];
  const ShapedLine* shaped = line.GetShaped();
  if (!shaped || line.GetLength() == 0) return to_the_right ? NextStop(index) : PreviousStop(index);
  const std::int32_t start = line.GetStartIndex();
  const std::int32_t moved = shaped->MoveVisually(index - start, to_the_right);
  if (moved != index - start) return start + moved;
  // At the line's edge the caret goes on to the line after (before) in reading order.
  const bool forwards = to_the_right != shaped->IsRightToLeft();
  // In a left-to-right line covering 0 to 2, moving right from 2 gives 3. In a right-to-left line
  // starting at 4, moving right from 4 gives 3. A caret at the visual edge but not at that end of
  // the line's characters, as mixed text allows, stays put.
  return forwards ? (index == start + line.GetLength() ? index + 1 : index)
                  : (index == start ? index - 1 : index);
}

void TypesetFrame::ApplyAlignment() {
  const std::int32_t width = GetWidth();
  for (TypesetLine& line : lines_) {
    switch (alignment_) {
      case TextAlignment::kRight:
        line.SetOffset(width - line.GetWidth());
        break;
      case TextAlignment::kCenter:
        // In a width of 100, a line of 61 starts at 39 / 2 = 19.
        line.SetOffset((width - line.GetWidth()) / 2);
        break;
      default:
        line.SetOffset(0);
        break;
    }
  }
}

// Moves only the offsets, with no new shaping, and marks a change even when the alignment is the
// same as before.
void TypesetFrame::SetAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  ApplyAlignment();
  changed_ = true;
}

std::int32_t TypesetFrame::GetWidth() const {
  std::int32_t width = 0;
  for (const TypesetLine& line : lines_) width = std::max(width, line.GetWidth());
  return width;
}

std::int32_t TypesetFrame::GetHeight() const {
  if (lines_.empty()) return line_height_;
  // The first line counts by its ascent and the last by its depth: 3 lines with line height 20,
  // ascent 15 and lowest -5 give 40 + 15 + 5 = 60.
  return (static_cast<std::int32_t>(lines_.size()) - 1) * line_height_ +
         lines_.front().GetAscent() + std::abs(lines_.back().GetLowest());
}

bool TypesetFrame::IsEmpty() const {
  return std::all_of(lines_.begin(), lines_.end(),
                     [](const TypesetLine& line) { return line.GetGlyphCount() == 0; });
}

std::int32_t TypesetFrame::GetFirstBaseline() const {
  if (!lines_.empty() && lines_.front().GetAscent() != 0) return lines_.front().GetAscent();
  // With no line or a zero ascent, two thirds of the font size is taken: 30 gives 20.
  return static_cast<std::int32_t>((2 * font_size_) / 3);
}

void TypesetFrame::DrawGlyphs(TextBitmap& canvas) const {
  if (lines_.empty()) return;
  std::int32_t baseline = lines_.front().GetAscent();
  for (const TypesetLine& line : lines_) {
    line.DrawGlyphs(canvas, baseline);
    baseline += line_height_;
  }
}

void TypesetFrame::DrawOutlines(TextBitmap& canvas) const {
  if (lines_.empty()) return;
  // Must step through the same baselines as DrawGlyphs, or the rims would not sit around their
  // glyphs.
  std::int32_t baseline = lines_.front().GetAscent();
  for (const TypesetLine& line : lines_) {
    line.DrawOutlines(canvas, baseline);
    baseline += line_height_;
  }
}

TypesetFrame::Caret TypesetFrame::GetCaret(bool baseline_mode, std::int32_t index) const {
  Caret caret;
  if (lines_.empty()) {
    // With font size 30 and ascender 24, baseline_mode puts the baseline at 20 and the top at -4;
    // otherwise they are at 24 and 0.
    const std::int32_t baseline = baseline_mode ? GetFirstBaseline() : ascender_;
    caret.top = baseline_mode ? baseline - ascender_ : 0;
    caret.bottom = baseline + descender_;
    return caret;
  }
  std::int32_t baseline = lines_.front().GetAscent();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const TypesetLine& line = lines_[i];
    const std::int32_t start = line.GetStartIndex();
    if (start <= index && index <= start + line.GetLength()) {
      caret.line = static_cast<std::int32_t>(i);
      caret.x = line.GetCaretX(index - start);
      // The frame's ascender is used rather than the line's ascent, so the caret is equally tall
      // on every line.
      caret.top = baseline - ascender_;
      caret.bottom = baseline + descender_;
      return caret;
    }
    baseline += line_height_;
  }
  // The index is on no line, so the caret goes to the end of the last one; the loop has gone one
  // line height too far.
  baseline -= line_height_;
  const TypesetLine& last = lines_.back();
  caret.line = static_cast<std::int32_t>(lines_.size()) - 1;
  caret.x = last.GetCaretX(last.GetLength());
  caret.top = baseline - ascender_;
  caret.bottom = baseline + descender_;
  return caret;
}

std::int32_t TypesetFrame::IndexAbove(std::int32_t index) const {
  if (lines_.empty()) return index;
  const Caret caret = GetCaret(false, index);
  if (caret.line == 0) return index;
  return lines_[static_cast<std::size_t>(caret.line) - 1].GetIndexAt(caret.x);
}

std::int32_t TypesetFrame::IndexBelow(std::int32_t index) const {
  if (lines_.empty()) return index;
  const Caret caret = GetCaret(false, index);
  if (caret.line + 1 >= static_cast<std::int32_t>(lines_.size())) return index;
  return lines_[static_cast<std::size_t>(caret.line) + 1].GetIndexAt(caret.x);
}

std::int32_t TypesetFrame::GetLineAt(std::int32_t y) const {
  if (lines_.empty()) return 0;
  std::int32_t bottom = lines_.front().GetAscent() - lines_.front().GetLowest();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (y < bottom) return static_cast<std::int32_t>(i);
    bottom += line_height_;
  }
  return static_cast<std::int32_t>(lines_.size()) - 1;
}

bool TypesetFrame::GetIndexAt(std::int32_t x, std::int32_t y, std::int32_t& index) const {
  if (lines_.empty()) return false;
  const std::int32_t width = GetWidth();
  const std::int32_t height = GetHeight();
  // The index is left untouched on a miss. A width of 100 accepts x from -10 to 110.
  if (y > height + 10 || y < -10 || x < -10 || x > width + 10) return false;
  index = lines_[static_cast<std::size_t>(GetLineAt(y))].GetIndexAt(x);
  return true;
}

}  // namespace velmora
