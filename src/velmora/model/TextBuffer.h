#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// Text as the text shape keeps it: Unicode code points (a line break is 10).
using CodePoints = std::vector<std::uint32_t>;

// A text with its caret, an index from 0 to the text's length.
struct TextBuffer {
  CodePoints text;
  std::size_t caret = 0;

  bool operator==(const TextBuffer&) const = default;
};

}  // namespace velmora
