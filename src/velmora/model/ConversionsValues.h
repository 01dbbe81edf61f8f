#pragma once

#include "velmora/Rect.h"
#include "velmora/Size.h"

namespace velmora {

// What a conversions snapshot is made from. Two snapshots of equal values convert alike.
struct ConversionsValues {
  Rect frame_rect;
  Size window_size;
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  float zoom = 1.0f;
  // A snapshot keeps them rounded to the nearest whole number.
  float x_offset = 0.0f;
  float y_offset = 0.0f;
  float backing_scale_factor = 1.0f;
  float display_scale_factor = 1.0f;

  bool operator==(const ConversionsValues&) const = default;
};

}  // namespace velmora
