#include "velmora/Rotation.h"

namespace velmora {

void Rotation::TurnCounterclockwise() {
  int degrees = degrees_ + 90;
  if (degrees > 270) degrees -= 360;
  degrees_ = static_cast<std::int16_t>(degrees);
}

void Rotation::TurnClockwise() {
  int degrees = degrees_ - 90;
  if (degrees < 0) degrees += 360;
  degrees_ = static_cast<std::int16_t>(degrees);
}

}  // namespace velmora
