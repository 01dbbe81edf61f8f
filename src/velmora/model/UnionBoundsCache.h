#pragma once

#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "velmora/Rect.h"
#include "velmora/model/ConversionsValues.h"
#include "velmora/model/VectorBasedIterator.h"

namespace velmora {

class IConversions;
class ISceneElement;

// The union of the bounds of a stage's bound elements, exactly as the walk from the bottom up
// makes it (see Walk): the lowest bound element's bounds as they are, grown by every other one,
// each coordinate that grows taken down to a whole number. That result depends only on the
// lowest bound element and on the extreme coordinates of the others, whatever their order; so
// the cache keeps the lowest one's bounds and the others' coordinates in ordered sets, and an
// element that comes above the lowest one or goes costs a logarithm instead of a walk.
//
// The cache is made for one conversions snapshot's values. It is rebuilt by a full walk when
// asked with other values, after Invalidate (an element reported a change, the order changed,
// the elements were turned), and when the lowest bound element comes or goes.
class UnionBoundsCache {
 public:
  using Entries = VectorBasedIterator::Entries;
  // Told the answer of every Get and of a full walk over the same entries (cached first).
  using Check =
      std::function<void(bool cached_any, const Rect& cached, bool walked_any, const Rect& walked)>;

  // The stage has added the element to its entries, or removed one entry of it.
  void Added(const ISceneElement& element);
  void Removed(const ISceneElement& element);
  // Everything is measured again at the next Get.
  void Invalidate();
  // The union over the stage's entries (bottom first); false when no element is bound.
  bool Get(Rect& bounds, const Entries& entries, const IConversions& conversions);

  // The union by a walk over every entry.
  static bool Walk(Rect& bounds, const Entries& entries, const IConversions& conversions);
  // For tests: while a check is set, every Get also walks and hands both answers to it.
  static void SetCheck(Check check);

 private:
  bool Answer(Rect& bounds, const Entries& entries, const IConversions& conversions);
  void Rebuild(const Entries& entries, const IConversions& conversions);
  void Insert(const ISceneElement& element, const Rect& bounds);

  bool valid_ = false;
  ConversionsValues key_;
  const ISceneElement* lowest_ = nullptr;
  Rect lowest_bounds_;
  // The other measured elements (one entry per stage entry) and their coordinates; NaN
  // coordinates never grow a union and are left out of the sets.
  std::unordered_multimap<const ISceneElement*, Rect> others_;
  std::multiset<float> min_x_;
  std::multiset<float> min_y_;
  std::multiset<float> max_x_;
  std::multiset<float> max_y_;
  // Added above the lowest one since the last Get, to be measured with the next conversions.
  std::vector<const ISceneElement*> unmeasured_;
};

}  // namespace velmora
