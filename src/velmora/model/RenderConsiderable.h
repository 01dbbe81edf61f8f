#pragma once

#include "velmora/model/IRenderConsiderable.h"

namespace velmora {

// The changed-for-redraw flag of a part that is not a scene element (stage measures, visible
// positioning). The part calls MarkChanged; the renderer reads and resets the flag.
class RenderConsiderable : public virtual IRenderConsiderable {
 public:
  bool IsChanged() const override { return changed_; }
  void ResetChanged() override { changed_ = false; }
  void MarkChanged() { changed_ = true; }

 private:
  bool changed_ = false;
};

}  // namespace velmora
