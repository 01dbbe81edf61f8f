#include "velmora/LineWidth.h"

namespace velmora {

LineWidth::LineWidth(std::uint16_t value) {
  if (value <= 1) {
    value_ = 1;
  } else if (value > 12) {
    value_ = 12;
  } else {
    value_ = static_cast<std::uint16_t>(value & ~1u);
  }
}

}  // namespace velmora
