#pragma once

#include "velmora/Color.h"
#include "velmora/LineWidth.h"

namespace velmora {

// The current drawing properties: what new shapes take and what the host's controls show.
struct EditorProperties {
  Color color;
  LineWidth line_width;
  bool shadow = false;

  bool operator==(const EditorProperties&) const = default;
};

}  // namespace velmora
