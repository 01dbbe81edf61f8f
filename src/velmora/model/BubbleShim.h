#pragma once

#include <memory>

#include "velmora/Point.h"
#include "velmora/model/IChangedForRenderObserverHelper.h"
#include "velmora/model/IChangedPermanentlyObserverHelper.h"
#include "velmora/model/Text.h"

namespace velmora {

class Arrow;

// Keeps a bubble's text beside its arrow: on every change of the arrow it places the text
// (PlaceTurnedAnchor from the arrow's tail and head, sized by its line width), as a render-only
// change while a marker of the arrow is dragged and as a settled change otherwise. A placement
// equal to the last one is not made again. It holds both parts weakly and does nothing while
// disabled (a move of the whole bubble) or once either part has gone.
class BubbleShim : public IChangedForRenderObserverHelper,
                   public IChangedPermanentlyObserverHelper {
 public:
  BubbleShim(const std::weak_ptr<Arrow>& arrow, const std::weak_ptr<Text>& text);

  void Disable();
  void Enable();
  // Places the text now, reporting as asked, even when disabled or placed there already.
  void Place(Text::Report report);

 protected:
  void HandleChangedForRender() override;
  void HandleChangedPermanently() override;

 private:
  void Follow();
  // The placement the arrow asks for; false when a part has gone.
  bool Compute(Point& anchor, int& side) const;
  void Apply(const Point& anchor, int side, Text::Report report);

  bool placed_ = false;
  bool enabled_ = true;
  Point last_anchor_;
  int last_side_ = 0;
  std::weak_ptr<Arrow> arrow_;
  std::weak_ptr<Text> text_;
};

}  // namespace velmora
