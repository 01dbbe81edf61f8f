#pragma once

namespace velmora {

// An RGBA colour with each component in 0..1; the constructors clamp what they are given.
class Color {
 public:
  constexpr Color() = default;
  Color(float red, float green, float blue);
  Color(float red, float green, float blue, float alpha);

  float GetRed() const { return red_; }
  float GetGreen() const { return green_; }
  float GetBlue() const { return blue_; }
  float GetAlpha() const { return alpha_; }

  bool operator==(const Color&) const = default;

 private:
  float red_ = 0.0f;
  float green_ = 0.0f;
  float blue_ = 0.0f;
  float alpha_ = 1.0f;
};

}  // namespace velmora
