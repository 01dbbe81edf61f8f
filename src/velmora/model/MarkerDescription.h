#pragma once

#include <vector>

#include "velmora/model/IManipulable.h"

namespace velmora {

// One marker of an element's set: its kind, the owner's setter and getter it is bound to, and
// the name a failure message gives it ("NW", "start").
struct MarkerDescription {
  int kind;
  MarkerSetter setter;
  MarkerGetter getter;
  const char* name;
};

// The four corner markers of rectangle-like elements, in the order they are made:
// north-west, north-east, south-west, south-east.
std::vector<MarkerDescription> CornerMarkerDescriptions();

}  // namespace velmora
