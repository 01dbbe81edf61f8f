#pragma once

#include <memory>
#include <vector>

#include "velmora/model/IRenderConsiderable.h"

namespace velmora {

// The parts whose change needs a new frame, and a flag of the holder's own for changes that no
// part saw (the layers were used for the result image).
class RenderConsiderablesHolder {
 public:
  void Add(const std::shared_ptr<IRenderConsiderable>& part);
  // The own flag, else the first part that changed (the rest are not asked).
  bool IsChanged() const;
  void MarkChanged();
  // Clears the own flag and every part's.
  void ResetChanged();

 private:
  std::vector<std::shared_ptr<IRenderConsiderable>> parts_;
  bool changed_ = false;
};

}  // namespace velmora
