/*
 * Keeps weak references to four editor parts and tests them in a fixed order. The test stops at
 * the first expired one, so a call logs at most one line.
 */
#include "velmora/model/CommandContext.h"

#include "velmora/Log.h"

namespace velmora {

// The context does not keep a part alive, and a part passed as null counts as expired from the
// start.
CommandContext::CommandContext(const std::shared_ptr<IScene>& scene,
                               const std::shared_ptr<IEditorInternal>& editor_internal,
                               const std::shared_ptr<IStageMeasures>& measures,
                               const std::shared_ptr<IVisiblePositioning>& visible_positioning)
    : scene_(scene),
      editor_internal_(editor_internal),
      measures_(measures),
      visible_positioning_(visible_positioning) {}

bool CommandContext::IsReady() const {
  if (scene_.expired()) {
    LogCritical("[CommandContext] scene is expired.");
    return false;
  }
  if (editor_internal_.expired()) {
    LogCritical("[CommandContext] editor_internal is expired");
    return false;
  }
  if (measures_.expired()) {
    LogCritical("[CommandContext] measures is expired");
    return false;
  }
  if (visible_positioning_.expired()) {
    LogCritical("[CommandContext] visible_positioning is expired");
    return false;
  }
  return true;
}

}  // namespace velmora
