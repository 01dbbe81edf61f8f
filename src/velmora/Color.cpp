#include "velmora/Color.h"

namespace velmora {

namespace {
float ClampColorComponent(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}
}  // namespace

Color::Color(float red, float green, float blue) : Color(red, green, blue, 1.0f) {}

Color::Color(float red, float green, float blue, float alpha)
    : red_(ClampColorComponent(red)),
      green_(ClampColorComponent(green)),
      blue_(ClampColorComponent(blue)),
      alpha_(ClampColorComponent(alpha)) {}

}  // namespace velmora
