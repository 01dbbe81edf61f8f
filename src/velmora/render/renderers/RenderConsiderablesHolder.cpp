/*
 * Asks a list of shared parts whether a new frame is needed and resets them together; a null part
 * may be added, as both loops skip it.
 */
#include "velmora/render/renderers/RenderConsiderablesHolder.h"

namespace velmora {

void RenderConsiderablesHolder::Add(const std::shared_ptr<IRenderConsiderable>& part) {
  parts_.push_back(part);
}

bool RenderConsiderablesHolder::IsChanged() const {
  if (changed_) return true;
  for (const auto& part : parts_) {
    if (part && part->IsChanged()) return true;
  }
  return false;
}

void RenderConsiderablesHolder::MarkChanged() { changed_ = true; }

void RenderConsiderablesHolder::ResetChanged() {
  changed_ = false;
  for (const auto& part : parts_) {
    if (part) part->ResetChanged();
  }
}

}  // namespace velmora
