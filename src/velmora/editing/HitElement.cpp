#include "velmora/editing/HitElement.h"

#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/IScene.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

HitElement FindHitElement(const ScreenPoint& point, const EditorContext& context,
                          const std::string& caller) {
  // A negative coordinate would wrap to a huge pixel position.
  if (!context.renderer || !context.scene || point.x < 0 || point.y < 0) return {};
  int kind = hit_kind::kNone;
  std::uint16_t id = 0;
  std::uint8_t sub_id = 0;
  if (!context.renderer->ReadHit(static_cast<std::uint32_t>(point.x),
                                 static_cast<std::uint32_t>(point.y), kind, id, sub_id) ||
      kind == hit_kind::kNone) {
    return {};
  }
  if (auto element = context.scene->FindElement(kind, id)) return {element, sub_id};
  LogCritical("[" + caller + "] Hit element is nullptr! " +
              "This means you have an invalid color in hit buffer! BeCareful! Honestly. " +
              "Position. x: " + std::to_string(point.x) + ", y: " + std::to_string(point.y) +
              ". Element type: " + std::to_string(kind) + ", id: " + std::to_string(id) +
              ", sub_id: " + std::to_string(sub_id) + "... Allow hit_render " +
              (context.renderer->IsHitRenderingEnabled() ? "1" : "0"));
  return {};
}

}  // namespace velmora
