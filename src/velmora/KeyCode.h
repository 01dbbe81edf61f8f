#pragma once

#include <cstdint>

namespace velmora {

// The editing keys the host passes to KeyPressed.
enum class KeyCode : std::uint32_t {
  kEscape = 1,
  kEnter = 2,
  kLeft = 4,
  kRight = 5,
  kUp = 6,
  kDown = 7,
  kBackspace = 8,
  kDelete = 9,
};

}  // namespace velmora
