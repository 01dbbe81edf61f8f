#pragma once

#include "velmora/Size.h"

namespace velmora {

struct OpenGLData;

// Draws the bound texture over the rectangle (0, 0)-(width, height) of a target of
// target_size pixels with the texture program: s runs from s0 at x 0 to s1 at x width, t from
// t0 at y 0 to t1 at y height (coordinates beyond 1 repeat a repeating texture).
void DrawTexturedRect(float width, float height, OpenGLData& data, const Size& target_size,
                      float s0, float t0, float s1, float t1);

}  // namespace velmora
