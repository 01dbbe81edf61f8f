#pragma once

#include "velmora/VisualKind.h"

namespace velmora {

// Implemented by the host: learns which kinds of shapes the user draws.
class ITelemetry {
 public:
  virtual ~ITelemetry() = default;
  // The user has finished drawing a visual of this kind.
  virtual void VisualDrawn(VisualKind kind) = 0;
};

}  // namespace velmora
