#include "velmora/text/TypesetLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora {

TypesetLine::TypesetLine(std::int32_t line_height, std::int32_t ascent, std::int32_t descent)
    : line_height_(line_height), ascent_(ascent), lowest_(-descent) {}

void TypesetLine::AddGlyph(const std::shared_ptr<IGlyph>& glyph) {
  glyphs_.push_back(glyph);
  const std::int32_t top = glyph->GetTop();
  const std::int32_t bottom = top - glyph->GetHeight();
  if (top > ascent_) ascent_ = top;
  if (bottom < lowest_) lowest_ = bottom;
}

void TypesetLine::SetShaped(const ShapedLine& shaped,
                            const std::vector<std::shared_ptr<IGlyph>>& glyphs) {
  glyphs_.clear();
  pens_.clear();
  rises_.clear();
  shaped_ = true;
  shaped_line_ = shaped;
  const auto& placed = shaped.GetGlyphs();
  for (std::size_t i = 0; i < placed.size() && i < glyphs.size(); ++i) {
    const ShapedGlyph& at = placed[i];
    glyphs_.push_back(glyphs[i]);
    pens_.push_back(static_cast<std::int32_t>(std::lround(at.x + at.offset_x)));
    const auto rise = static_cast<std::int32_t>(std::lround(at.offset_y));
    rises_.push_back(rise);
    const std::int32_t top = glyphs[i]->GetTop() + rise;
    const std::int32_t bottom = top - glyphs[i]->GetHeight();
    if (top > ascent_) ascent_ = top;
    if (bottom < lowest_) lowest_ = bottom;
  }
}

std::int32_t TypesetLine::GetLength() const {
  return shaped_ ? shaped_line_.GetLength() : GetGlyphCount();
}

std::int32_t TypesetLine::PenStart() const {
  if (shaped_) {
    // Moved right by whatever glyph reaches left of the line's start.
    std::int32_t reach = 0;
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
      reach = std::min(reach, pens_[i] + glyphs_[i]->GetLeft());
    }
    return offset_ - reach;
  }
  const std::int32_t left = glyphs_.front()->GetLeft();
  return left < 0 ? offset_ - left : offset_;
}

std::int32_t TypesetLine::GetWidth() const {
  if (shaped_) {
    if (glyphs_.empty()) return 0;
    const std::int32_t start = PenStart() - offset_;
    auto right = static_cast<std::int32_t>(std::lround(shaped_line_.GetWidth()));
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
      right = std::max(right, pens_[i] + glyphs_[i]->GetLeft() + glyphs_[i]->GetWidth());
    }
    return start + right;
  }
  if (glyphs_.empty()) return 0;
  const std::int32_t first_left = glyphs_.front()->GetLeft();
  std::int32_t width = first_left < 0 ? -first_left : 0;
  for (std::size_t i = 0; i + 1 < glyphs_.size(); ++i) width += glyphs_[i]->GetAdvance();
  const IGlyph& last = *glyphs_.back();
  return width + std::max(last.GetLeft() + last.GetWidth(), last.GetAdvance());
}

std::int32_t TypesetLine::GetCaretX(std::int32_t k) const {
  if (glyphs_.empty()) return offset_;
  if (shaped_) {
    const std::int32_t index = std::clamp<std::int32_t>(k, 0, GetLength());
    return PenStart() + static_cast<std::int32_t>(std::lround(shaped_line_.GetCaretX(index)));
  }
  std::int32_t x = PenStart();
  const std::int32_t count = std::clamp<std::int32_t>(k, 0, GetGlyphCount());
  for (std::int32_t i = 0; i < count; ++i) x += glyphs_[static_cast<std::size_t>(i)]->GetAdvance();
  return x;
}

std::int32_t TypesetLine::GetIndexAt(std::int32_t x) const {
  if (glyphs_.empty()) return start_index_;
  if (shaped_) {
    return start_index_ + shaped_line_.GetIndexAt(static_cast<float>(x - PenStart()));
  }
  std::int32_t best = std::abs(x - offset_);
  std::int32_t index = 0;
  std::int32_t pen = PenStart();
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    pen += glyphs_[i]->GetAdvance();
    const std::int32_t distance = std::abs(x - pen);
    if (distance < best) index = static_cast<std::int32_t>(i) + 1;
    best = std::min(best, distance);
  }
  return start_index_ + index;
}

void TypesetLine::DrawGlyphs(TextBitmap& canvas, std::int32_t baseline_y) const {
  if (glyphs_.empty()) return;
  std::int32_t pen = PenStart();
  if (shaped_) {
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
      glyphs_[i]->DrawBitmap(canvas, pen + pens_[i], baseline_y - rises_[i]);
    }
    return;
  }
  for (const auto& glyph : glyphs_) {
    glyph->DrawBitmap(canvas, pen, baseline_y);
    pen += glyph->GetAdvance();
  }
}

void TypesetLine::DrawOutlines(TextBitmap& canvas, std::int32_t baseline_y) const {
  if (glyphs_.empty()) return;
  std::int32_t pen = PenStart();
  if (shaped_) {
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
      glyphs_[i]->DrawOutline(canvas, pen + pens_[i], baseline_y - rises_[i]);
    }
    return;
  }
  for (const auto& glyph : glyphs_) {
    glyph->DrawOutline(canvas, pen, baseline_y);
    pen += glyph->GetAdvance();
  }
}

}  // namespace velmora
