#pragma once

#include "velmora/Matrix4.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"

namespace velmora {

// Geometry helpers of the shapes and the scene.

// Finishes a shape's GetBounds: the minimum corner moves by -3, the maximum by +5 on both
// axes, then the rectangle is normalised.
Rect AddPaintMargins(const Rect& rect);

// While a square binding is held: the longer offset from the anchor is shortened to the
// shorter's length, both signs kept (a zero offset has sign 0).
Point ConstrainToSquare(const Point& anchor, const Point& dragged);

// Normalises the rectangle of the two corners (first becomes the minimum corner) and changes
// its width symmetrically about its centre to equal its height.
void SquareToHeight(Point& first, Point& second);
// The same, changing the height to equal the width.
void SquareToWidth(Point& first, Point& second);

// Both corners moved by the offset, then normalised; used for moves.
Rect ShiftRect(const Rect& rect, const Point& offset);

// Both corners transformed, then normalised; used for quarter turns.
Rect TransformRect(const Rect& rect, const Matrix4& matrix);

// For each axis whose distance from the anchor is below the minimum, the dragged coordinate
// becomes anchor +/- minimum in the drag's direction (a distance below 1e-6 counts as positive).
Point EnforceMinimumSize(const Point& anchor, const Point& dragged, float minimum_width,
                         float minimum_height);

// While a linear shape's snap binding is held: the dragged end projected onto the nearest of
// the eight directions at multiples of 45 degrees through the anchor. The sectors change at
// slopes 1/2 and 2, and a point exactly on a limit takes the direction listed first (east,
// north-east, north, north-west, west, south-west, south, south-east). A coordinate that is not
// a number gives the anchor.
Point SnapToDirection(const Point& anchor, const Point& point);

// The shadow step of a shape's bounds: the box united with itself moved one unit down, the
// edge this extends taken down to a whole number (the minimum y becomes floor(min y - 1)).
Rect AddShadowOffset(const Rect& box);

// Grows target by extra: every coordinate of extra that lies outside target (a smaller
// minimum or a larger maximum) replaces target's, taken down to a whole number. This is how
// the scene keeps the image frame on whole pixels while it grows.
void ExtendRectFloored(Rect& target, const Rect& extra);

}  // namespace velmora
