/*
 * Pairs each corner's kind with the setter and getter of that same corner, so that a marker reads
 * its point back from the corner it drags.
 */
#include "velmora/model/MarkerDescription.h"

#include "velmora/model/MarkerKind.h"

namespace velmora {

std::vector<MarkerDescription> CornerMarkerDescriptions() {
  return {
      {marker_kind::kNW, &IManipulable::MoveNWMarker, &IManipulable::GetNWMarkerPosition, "NW"},
      {marker_kind::kNE, &IManipulable::MoveNEMarker, &IManipulable::GetNEMarkerPosition, "NE"},
      {marker_kind::kSW, &IManipulable::MoveSWMarker, &IManipulable::GetSWMarkerPosition, "SW"},
      {marker_kind::kSE, &IManipulable::MoveSEMarker, &IManipulable::GetSEMarkerPosition, "SE"},
  };
}

}  // namespace velmora
