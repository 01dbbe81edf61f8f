/*
 * Turns change notices from an arrow into placements of its text. Both handlers run Follow, which
 * works out an anchor and side from the arrow's present state and hands them to Apply only if they
 * differ from the last ones stored. Place skips both that comparison and the enabled flag.
 */
#include "velmora/model/BubbleShim.h"

#include "velmora/model/Arrow.h"
#include "velmora/model/BubblePlacement.h"

namespace velmora {

BubbleShim::BubbleShim(const std::weak_ptr<Arrow>& arrow, const std::weak_ptr<Text>& text)
    : arrow_(arrow), text_(text) {}

void BubbleShim::Disable() { enabled_ = false; }

void BubbleShim::Enable() { enabled_ = true; }

void BubbleShim::HandleChangedForRender() { Follow(); }

void BubbleShim::HandleChangedPermanently() { Follow(); }

void BubbleShim::Follow() {
  if (!enabled_) return;
  auto arrow = arrow_.lock();
  if (!arrow) return;
  Point anchor;
  int side = 0;
  if (!Compute(anchor, side)) return;
  if (placed_ && anchor == last_anchor_ && side == last_side_) return;
  Apply(anchor, side,
        arrow->IsMarkerMoveActive() ? Text::Report::kForRender : Text::Report::kPermanently);
}

void BubbleShim::Place(Text::Report report) {
  Point anchor;
  int side = 0;
  if (Compute(anchor, side)) Apply(anchor, side, report);
}

bool BubbleShim::Compute(Point& anchor, int& side) const {
  auto arrow = arrow_.lock();
  auto text = text_.lock();
  if (!arrow || !text) return false;
  const InternalState state = arrow->GetInternalState();
  // With state.arrow set the head is first_point, so tail and head swap ends.
  const Point tail = state.arrow ? state.second_point : state.first_point;
  const Point head = state.arrow ? state.first_point : state.second_point;
  PlaceTurnedAnchor(tail, head, text->GetRotation(), anchor, side, arrow->GetLineWidth());
  return true;
}

void BubbleShim::Apply(const Point& anchor, int side, Text::Report report) {
  // Stored before the text is told, so a Follow triggered from inside Text::Place finds an equal
  // placement and stops.
  last_anchor_ = anchor;
  last_side_ = side;
  placed_ = true;
  if (auto text = text_.lock()) text->Place(anchor, side, report);
}

}  // namespace velmora
