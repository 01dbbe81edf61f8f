#include "velmora/doubles/ExactText.h"

#include <array>
#include <charconv>

namespace velmora_test {

std::string ExactText(float value) {
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), written.ptr);
}

std::string ExactText(const velmora::Point& point) {
  return "(" + ExactText(point.x) + "," + ExactText(point.y) + ")";
}

std::string ExactText(const velmora::Rect& rect) {
  return ExactText(rect.min) + "-" + ExactText(rect.max);
}

std::string ExactText(const velmora::Color& color) {
  return "rgba(" + ExactText(color.GetRed()) + "," + ExactText(color.GetGreen()) + "," +
         ExactText(color.GetBlue()) + "," + ExactText(color.GetAlpha()) + ")";
}

std::string ExactText(const velmora::ShapeProperties& properties) {
  return "w" + ExactText(properties.line_width) + " " + ExactText(properties.color) +
         (properties.shadow ? " shadow" : "");
}

std::string ExactText(const velmora::InternalState& state) {
  return "{" + ExactText(state.rect) + " " + ExactText(state.first_point) + " " +
         ExactText(state.second_point) + (state.arrow ? " reversed " : " ") +
         ExactText(state.first_radius) + " " + ExactText(state.second_radius) + "}";
}

std::string ExactText(const std::vector<velmora::Point>& points) {
  std::string text = "[";
  for (const auto& point : points) text += ExactText(point);
  return text + "]";
}

}  // namespace velmora_test
