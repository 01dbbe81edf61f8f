#pragma once

#include <string>
#include <vector>

#include "velmora/Color.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/InternalState.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora_test {

// Values written so that two texts are equal exactly when the values are: floats in their
// shortest form that reads back to the same bits. Used to compare whole document states.
std::string ExactText(float value);
std::string ExactText(const velmora::Point& point);
std::string ExactText(const velmora::Rect& rect);
std::string ExactText(const velmora::Color& color);
std::string ExactText(const velmora::ShapeProperties& properties);
std::string ExactText(const velmora::InternalState& state);
std::string ExactText(const std::vector<velmora::Point>& points);

}  // namespace velmora_test
