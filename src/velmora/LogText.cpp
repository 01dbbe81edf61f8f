#include "velmora/LogText.h"

#include <sstream>

namespace velmora {

std::string FloatToLogText(float value) {
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

std::string RectToLogText(const Rect& rect) {
  std::ostringstream stream;
  stream << "(" << rect.min.x << ", " << rect.min.y << " -- " << rect.max.x << ", " << rect.max.y
         << ")";
  return stream.str();
}

}  // namespace velmora
