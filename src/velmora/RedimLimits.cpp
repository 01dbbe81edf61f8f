#include "velmora/RedimLimits.h"

namespace velmora {

bool IsWritableSize(const Size& size) {
  if (size.IsEmpty()) return false;
  if (size.GetWidth() > kMaxResultSide || size.GetHeight() > kMaxResultSide) return false;
  const std::uint64_t bytes = std::uint64_t{size.GetWidth()} * size.GetHeight() * 4u;
  return bytes <= kMaxResultBytes;
}

}  // namespace velmora
