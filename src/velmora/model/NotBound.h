#pragma once

#include "velmora/model/IBound.h"

namespace velmora {

// For elements the image frame need not contain (frames, markers, caret).
class NotBound : public virtual IBound {
 public:
  bool IsBound() const override { return false; }
  // The unit rectangle, not an empty one.
  Rect GetBounds(const IConversions&) const override { return Rect(0.0f, 0.0f, 1.0f, 1.0f); }
};

}  // namespace velmora
