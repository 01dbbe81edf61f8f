/*
 * Answers every metric with zero and draws nothing, so only the code and size given at
 * construction tell one object from another.
 */
#include "velmora/text/PlaceholderGlyph.h"

namespace velmora {

PlaceholderGlyph::PlaceholderGlyph(std::uint32_t code, std::uint32_t font_size)
    : code_(code), font_size_(font_size) {}

// Construction only stores two numbers, so there is nothing that could fail.
bool PlaceholderGlyph::IsReady() const { return true; }

std::uint32_t PlaceholderGlyph::GetCode() const { return code_; }

std::uint32_t PlaceholderGlyph::GetFontSize() const { return font_size_; }

std::int32_t PlaceholderGlyph::GetWidth() const { return 0; }

std::int32_t PlaceholderGlyph::GetHeight() const { return 0; }

std::int32_t PlaceholderGlyph::GetLeft() const { return 0; }

std::int32_t PlaceholderGlyph::GetTop() const { return 0; }

std::int32_t PlaceholderGlyph::GetAdvance() const { return 0; }

void PlaceholderGlyph::DrawBitmap(TextBitmap&, std::int32_t, std::int32_t) const {}

void PlaceholderGlyph::DrawOutline(TextBitmap&, std::int32_t, std::int32_t) const {}

// Not zero like the metrics: the object itself still counts towards the glyph cache's bound.
std::size_t PlaceholderGlyph::GetMemorySize() const { return sizeof(PlaceholderGlyph); }

}  // namespace velmora
