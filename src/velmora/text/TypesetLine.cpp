#include "velmora/text/TypesetLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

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

void TypesetLine::SetShaped(std::shared_ptr<const ShapedLineGlyphs> shaped) {
  glyphs_.clear();
  shaped_ = std::move(shaped);
  if (!shaped_ || shaped_->glyphs.empty()) return;
  ascent_ = std::max(ascent_, shaped_->top);
  lowest_ = std::min(lowest_, shaped_->bottom);
}

std::int32_t TypesetLine::GetLength() const {
  return shaped_ ? shaped_->shaped.GetLength() : GetGlyphCount();
}

std::int32_t TypesetLine::PenStart() const {
  // Moved right by whatever glyph reaches left of the line's start.
  if (shaped_) return offset_ - shaped_->reach;
  const std::int32_t left = glyphs_.front()->GetLeft();
  return left < 0 ? offset_ - left : offset_;
}

std::int32_t TypesetLine::GetWidth() const {
  if (shaped_) return shaped_->glyphs.empty() ? 0 : shaped_->right - shaped_->reach;
  if (glyphs_.empty()) return 0;
  const std::int32_t first_left = glyphs_.front()->GetLeft();
  std::int32_t width = first_left < 0 ? -first_left : 0;
  for (std::size_t i = 0; i + 1 < glyphs_.size(); ++i) width += glyphs_[i]->GetAdvance();
  const IGlyph& last = *glyphs_.back();
  return width + std::max(last.GetLeft() + last.GetWidth(), last.GetAdvance());
}

std::int32_t TypesetLine::GetCaretX(std::int32_t k) const {
  if (GetGlyphs().empty()) return offset_;
  if (shaped_) {
    const std::int32_t index = std::clamp<std::int32_t>(k, 0, GetLength());
    return PenStart() + static_cast<std::int32_t>(std::lround(shaped_->shaped.GetCaretX(index)));
  }
  std::int32_t x = PenStart();
  const std::int32_t count = std::clamp<std::int32_t>(k, 0, GetGlyphCount());
  for (std::int32_t i = 0; i < count; ++i) x += glyphs_[static_cast<std::size_t>(i)]->GetAdvance();
  return x;
}

std::int32_t TypesetLine::GetIndexAt(std::int32_t x) const {
  if (GetGlyphs().empty()) return start_index_;
  if (shaped_) {
    return start_index_ + shaped_->shaped.GetIndexAt(static_cast<float>(x - PenStart()));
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
  if (GetGlyphs().empty()) return;
  std::int32_t pen = PenStart();
  if (shaped_) {
    const ShapedLineGlyphs& line = *shaped_;
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
      line.glyphs[i]->DrawBitmap(canvas, pen + line.pens[i], baseline_y - line.rises[i]);
    }
    return;
  }
  for (const auto& glyph : glyphs_) {
    glyph->DrawBitmap(canvas, pen, baseline_y);
    pen += glyph->GetAdvance();
  }
}

void TypesetLine::DrawOutlines(TextBitmap& canvas, std::int32_t baseline_y) const {
  if (GetGlyphs().empty()) return;
  std::int32_t pen = PenStart();
  if (shaped_) {
    const ShapedLineGlyphs& line = *shaped_;
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
      line.glyphs[i]->DrawOutline(canvas, pen + line.pens[i], baseline_y - line.rises[i]);
    }
    return;
  }
  for (const auto& glyph : glyphs_) {
    glyph->DrawOutline(canvas, pen, baseline_y);
    pen += glyph->GetAdvance();
  }
}

}  // namespace velmora
