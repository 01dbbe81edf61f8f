#pragma once

#include <cstdint>

#include "velmora/Size.h"

namespace velmora {

// The largest side, in pixels, of an image the editor writes out; the host's bitmaps take no
// more.
constexpr std::uint32_t kMaxResultSide = 32767;
// The largest 8-bit RGBA bitmap the host can hold, in bytes.
constexpr std::uint64_t kMaxResultBytes = 0x7fffffffu;

// A size the written-out image can take: neither side 0 nor above kMaxResultSide, and its
// RGBA bitmap within kMaxResultBytes.
bool IsWritableSize(const Size& size);

}  // namespace velmora
