#pragma once

#include <cstdint>

namespace velmora {

// Where a text box lies against its anchor point. A free text uses kBaseline; the text of a
// speech bubble one of the four sides. Values above 4 behave as kBaseline.
enum class TextPlacement : std::uint32_t {
  kBaseline = 0,  // the anchor is the left end of the first line's baseline
  kBelow = 1,     // the anchor is the middle of the top edge
  kAbove = 2,     // the anchor is the middle of the bottom edge
  kRight = 3,     // the anchor is the middle of the left edge
  kLeft = 4,      // the anchor is the middle of the right edge
};

// How lines of different width share the box.
enum class TextAlignment : std::uint32_t {
  kLeft = 0,
  kRight = 1,
  kCenter = 2,
};

constexpr TextAlignment AlignmentForPlacement(TextPlacement placement) {
  switch (placement) {
    case TextPlacement::kBelow:
    case TextPlacement::kAbove:
      return TextAlignment::kCenter;
    case TextPlacement::kLeft:
      return TextAlignment::kRight;
    default:
      return TextAlignment::kLeft;
  }
}

}  // namespace velmora
