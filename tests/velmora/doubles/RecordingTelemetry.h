#pragma once

#include <vector>

#include "velmora/ITelemetry.h"

namespace velmora_test {

// Keeps the kinds of the visuals the engine reports as drawn, in order.
class RecordingTelemetry : public velmora::ITelemetry {
 public:
  void VisualDrawn(velmora::VisualKind kind) override { drawn.push_back(kind); }

  std::vector<velmora::VisualKind> drawn;
};

}  // namespace velmora_test
