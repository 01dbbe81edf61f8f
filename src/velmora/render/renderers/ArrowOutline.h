#pragma once

#include "velmora/Matrix4.h"
#include "velmora/Point.h"

namespace velmora {

// The key points of an arrow, built in the arrow's own frame: the tail centre at the start
// point and the arrow running along +x from it; the model matrix turns the frame into place
// about the tail. A thin shaft widens from a round tail to the neck, where the head's two
// barbs start; each barb ends in a round end. Short arrows get a proportionally smaller head.
struct ArrowOutline {
  // One side of the head; the upper side has +y offsets in the frame, the lower side -y.
  struct Side {
    Point neck;         // where the shaft meets the head
    Point rear;         // the rear point of the barb
    Point outer;        // the outer point of the barb
    Point barb_centre;  // the centre of the barb's round end, halfway from rear to outer
  };

  // From tail to head (the tip) at the thickness w, all in one space. False, with the
  // information "[ArrowRenderer] Can't draw an extremely small arrow", when the ends coincide or
  // lie closer than two units.
  static bool Build(const Point& tail, const Point& head, float thickness, ArrowOutline& outline);

  float angle = 0.0f;
  float length = 0.0f;
  // The head's divisor: 1, or above 1 for an arrow shorter than twelve times 0.7 w.
  float head_scale = 1.0f;
  float tail_radius = 0.0f;
  float barb_radius = 0.0f;
  Point tail;
  Point tip;
  Side upper;
  Side lower;
  Matrix4 model;
};

}  // namespace velmora
