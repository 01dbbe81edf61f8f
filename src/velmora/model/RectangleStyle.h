#pragma once

#include <cstdint>

namespace velmora {

// How a rectangle shape is drawn; chosen by the modifiers while it is drawn, fixed afterwards.
enum class RectangleStyle : std::int32_t {
  Frame = 0,       // outline only
  Filled = 1,      // outline and interior
  DimOutside = 2,  // no outline and no shadow: the image around it is darkened
};

}  // namespace velmora
