#pragma once

#include <cstdint>

namespace velmora {

// Whether undo and redo are possible; travels as one 16-bit value with can_undo in the low byte.
struct UndoRedoState {
  std::uint8_t can_undo = 0;
  std::uint8_t can_redo = 0;

  constexpr std::uint16_t ToUint16() const {
    return static_cast<std::uint16_t>(can_undo | (can_redo << 8));
  }
  bool operator==(const UndoRedoState&) const = default;
};

}  // namespace velmora
