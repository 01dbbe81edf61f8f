#pragma once

#include <cstdint>

namespace velmora {

// What an element looks like: shapes 100-108, markers 200-208 (see MarkerKind), 300 for the
// other identifiable interaction elements. Reported to telemetry and by visual queries.
enum class VisualKind : std::uint32_t {
  kNone = 0,
  kArrow = 100,
  kRectangle = 101,
  kLine = 102,
  kOval = 103,
  kPencil = 104,
  kText = 105,
  kBubble = 106,
  kBlur = 107,
  kPicture = 108,
  kSupplementary = 300,
};

}  // namespace velmora
