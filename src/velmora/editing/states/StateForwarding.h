#pragma once

#include <cstdint>
#include <memory>

#include "velmora/Point.h"
#include "velmora/ResultCode.h"
#include "velmora/ScreenPoint.h"

namespace velmora {

struct EditorContext;
class IConversions;

// What several editing states do alike: view changes passed to the visible positioning, the
// hit query and the cursor query, and window pixels turned into stage points. Each answers 32
// when the part it needs is missing.
namespace state_forwarding {

ResultCode Fit(EditorContext& context);
ResultCode ZoomOriginal(const ScreenPoint& centre, EditorContext& context);
ResultCode SetZoom(float factor, const ScreenPoint& centre, EditorContext& context);
ResultCode ScrollX(std::int32_t x, EditorContext& context);
ResultCode ScrollY(std::int32_t y, EditorContext& context);
ResultCode SetImageScaleFactor(float factor, EditorContext& context);
// Writes the visual kind of the element under the point, or 0; answers 0.
ResultCode QueryVisualAt(const ScreenPoint& point, std::uint32_t* kind, EditorContext& context);
ResultCode CursorForLocation(const ScreenPoint& point, std::uint32_t* cursor, std::uint16_t* width,
                             float* scale, EditorContext& context);
// A fresh snapshot; empty without a visible positioning.
std::shared_ptr<IConversions> Conversions(const EditorContext& context);
// The stage point under a window pixel with a fresh snapshot; false without one.
bool ToStage(const ScreenPoint& point, const EditorContext& context, Point& stage);
// Empties the front stage and starts the marker ids again.
void ClearFrontStage(EditorContext& context);

}  // namespace state_forwarding

}  // namespace velmora
