#pragma once

#include <cstdint>

namespace velmora {

// A position in the host view in device pixels (view coordinates times the backing scale
// factor, truncated); y grows upwards like every engine space.
struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr bool operator==(const ScreenPoint&) const = default;
};

}  // namespace velmora
