#pragma once

#include <cstdint>

#include "velmora/Point.h"
#include "velmora/editing/KeyboardInputBlock.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/IInputReceiver.h"

namespace velmora_test {

// The default modifier bindings with these modifiers held (velmora::modifier bits).
velmora::KeyboardInputBlock HeldKeys(std::uint32_t modifiers = 0);

// A creation drag as the drawing state delivers it: Begin at from, one Drag halfway, End at to,
// all with the same keys held.
void DrawByDrag(velmora::IInputReceiver& shape, const velmora::Point& from,
                const velmora::Point& to, std::uint32_t modifiers = 0);

// A snapshot of an image at the origin shown at this zoom (scales 1, no offsets).
velmora::Conversions ConversionsAtZoom(float zoom = 1.0f);

}  // namespace velmora_test
