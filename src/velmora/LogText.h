#pragma once

#include <string>

#include "velmora/Rect.h"

namespace velmora {

// Numbers and rectangles as the engine's log messages write them.

// Default stream format: six significant digits ("1", "0.5", "1.33333", "1e+06").
std::string FloatToLogText(float value);
// "(min x, min y -- max x, max y)".
std::string RectToLogText(const Rect& rect);

}  // namespace velmora
