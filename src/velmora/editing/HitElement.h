#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "velmora/ScreenPoint.h"

namespace velmora {

struct EditorContext;
class ISceneElement;

// An element found under a window pixel, with the sub-id of the part that was hit.
struct HitElement {
  std::shared_ptr<ISceneElement> element;
  std::uint8_t sub_id = 0;
};

// Reads the hit buffer at the point and asks the scene for the element it names. Empty when the
// buffer cannot be read there or shows nothing; a key that names no element is logged with the
// caller's name, since it means the hit buffer and the scene disagree.
HitElement FindHitElement(const ScreenPoint& point, const EditorContext& context,
                          const std::string& caller);

}  // namespace velmora
