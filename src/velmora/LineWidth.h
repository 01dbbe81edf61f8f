#pragma once

#include <cstdint>

namespace velmora {

// The editor's stroke width in pixels: always 1 or an even number from 2 to 12. The
// constructor corrects any other value (0 gives 1, odd values round down, above 12 gives 12).
class LineWidth {
 public:
  constexpr LineWidth() = default;
  explicit LineWidth(std::uint16_t value);

  std::uint16_t GetValue() const { return value_; }

  bool operator==(const LineWidth&) const = default;

 private:
  std::uint16_t value_ = 1;
};

}  // namespace velmora
