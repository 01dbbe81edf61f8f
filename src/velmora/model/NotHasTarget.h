/*
 * Supplies the answers of an element that points at no other: both checks are false and both
 * getters return empty pointers.
 */
#pragma once

#include "velmora/model/IHasTarget.h"

namespace velmora {

// For every element but markers.
class NotHasTarget : public virtual IHasTarget {
 public:
  bool HasTarget() const override { return false; }
  bool HasManipulableTarget() const override { return false; }
  std::shared_ptr<ISceneElement> GetTarget() const override { return {}; }
  std::shared_ptr<IManipulable> GetManipulableTarget() const override { return {}; }
};

}  // namespace velmora
