#pragma once

#include <cstdint>

namespace velmora {

// The tools of the editor, as the host selects and shows them.
enum class Tool : std::uint32_t {
  kNone = 0,  // selection
  kArrow = 1,
  kRectangle = 2,
  kLine = 3,
  kOval = 4,
  kPencil = 5,
  kText = 6,
  kBubble = 7,
  kBlur = 8,
};

// True for the values above; a host's number cast to Tool may be none of them.
constexpr bool IsTool(Tool tool) { return static_cast<std::uint32_t>(tool) <= 8; }

}  // namespace velmora
