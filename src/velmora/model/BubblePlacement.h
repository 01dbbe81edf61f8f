#pragma once

#include "velmora/Point.h"
#include "velmora/Rotation.h"

namespace velmora {

// Where a bubble's text goes: beside the arrow's tail, on the side facing away from the head,
// 1.3 x size from the tail (size: the arrow's line width). The side is the one whose direction
// from the tail the head is nearest to; ties go to the first of: +y (side 1, the text hangs
// below the tail), -x (side 3, the text extends right), -y (side 2, the text stands above),
// +x (side 4, the text extends left). A zero-length arrow gives side 1.
void PlaceAnchor(const Point& tail, const Point& head, Point& anchor, int& side, float size);

// The same for a text turned by rotation: the side is chosen in the text's own frame, so the
// box still lies away from the head once the typeset turns it about the anchor. Without a
// rotation the answer equals PlaceAnchor's exactly.
void PlaceTurnedAnchor(const Point& tail, const Point& head, const Rotation& rotation,
                       Point& anchor, int& side, float size);

}  // namespace velmora
