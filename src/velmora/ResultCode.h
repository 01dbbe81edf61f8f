#pragma once

#include <cstdint>

namespace velmora {

// Every engine operation that can fail or be refused answers one of these codes; nothing
// crosses the engine boundary as an exception. Codes below 16 are not failures.
using ResultCode = std::uint32_t;

namespace result {
constexpr ResultCode kDone = 0;
constexpr ResultCode kIgnored = 1;
// The point lies outside the window; for zoom changes: the zoom was limited to 0.1 or 4.0.
constexpr ResultCode kLimited = 2;
constexpr ResultCode kStateSwitched = 5;
constexpr ResultCode kBadArgument = 17;
// A weak reference has expired, a needed part is missing, or an object could not be made.
constexpr ResultCode kExpired = 32;
constexpr ResultCode kNothingToDo = 34;
constexpr ResultCode kNotAvailable = 35;
constexpr ResultCode kTooManySwitches = 38;
constexpr ResultCode kEmptyComposite = 48;
constexpr ResultCode kNotSupported = 64;
constexpr ResultCode kCaretPlaced = 256;

// Codes up to 15 count as success when results of several steps are combined.
constexpr bool IsFailure(ResultCode code) { return code > 15 && code != kCaretPlaced; }
}  // namespace result

}  // namespace velmora
