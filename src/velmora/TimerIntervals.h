#pragma once

#include <cstdint>

namespace velmora {

// Intervals of the engine's two repeating host timers, in milliseconds.
struct TimerIntervals {
  std::uint32_t caret_blink_interval = 600;
  std::uint32_t selection_frame_step_interval = 150;
};

}  // namespace velmora
