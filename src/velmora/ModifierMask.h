#pragma once

#include <cstdint>

namespace velmora {

// Bits of the modifier mask the host reports (any combination). On Linux the host maps
// Alt to Option, Ctrl to Command and Super to Control.
namespace modifier {
constexpr std::uint32_t kOption = 1;
constexpr std::uint32_t kShift = 2;
constexpr std::uint32_t kControl = 4;
constexpr std::uint32_t kCommand = 8;
// Never a valid mask: SetModifiers refuses it.
constexpr std::uint32_t kInvalid = 0xffff;
}  // namespace modifier

}  // namespace velmora
