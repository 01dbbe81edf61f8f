/*
 * Answers the union of bound elements' bounds from the lowest element's rectangle and sorted
 * coordinates of the others. Added only queues an element, since it has no conversions to measure
 * with; the next Get measures the queue, or rebuilds everything if the cache is invalid or the
 * conversions differ. Elements are held as raw pointers, so the owner must report each removal
 * before the next Get.
 */
#include "velmora/model/UnionBoundsCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "velmora/model/Geometry.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/ISceneElement.h"

namespace velmora {

namespace {

// One check shared by all caches, created on first use.
UnionBoundsCache::Check& UnionBoundsCacheCheck() {
  static UnionBoundsCache::Check check;
  return check;
}

void InsertCoordinate(std::multiset<float>& set, float value) {
  // NaN has no place in the ordering a multiset relies on, so it must stay out.
  if (!std::isnan(value)) set.insert(value);
}

void EraseCoordinate(std::multiset<float>& set, float value) {
  if (std::isnan(value)) return;
  auto found = set.find(value);
  // Erasing by iterator removes one copy; erasing by value would also drop equal coordinates that
  // belong to other elements.
  if (found != set.end()) set.erase(found);
}

}  // namespace

void UnionBoundsCache::Added(const ISceneElement& element) {
  if (!valid_ || !element.IsBound()) return;
  // An element goes below every element of an equal or larger position.
  if (lowest_ == nullptr || element.GetZOrder() <= lowest_->GetZOrder()) {
    // Also reached when a valid cache has no bound element, as the newcomer is then the lowest one
    // itself.
    Invalidate();
    return;
  }
  unmeasured_.push_back(&element);
}

void UnionBoundsCache::Removed(const ISceneElement& element) {
  if (!valid_) return;
  // The others are kept without their stacking order, so the next lowest cannot be told from them
  // and a rebuild has to find it.
  if (&element == lowest_) {
    Invalidate();
    return;
  }
  auto unmeasured = std::find(unmeasured_.begin(), unmeasured_.end(), &element);
  // A queued element has no coordinates in the sets yet, so dropping its pointer is enough.
  if (unmeasured != unmeasured_.end()) {
    unmeasured_.erase(unmeasured);
    return;
  }
  auto measured = others_.find(&element);
  // Nothing is found for an element that was unbound when the entries were measured.
  if (measured == others_.end()) return;
  // Refers into the map entry, so that entry may be erased only after the four coordinates are
  // taken out.
  const Rect& bounds = measured->second;
  EraseCoordinate(min_x_, bounds.min.x);
  EraseCoordinate(min_y_, bounds.min.y);
  EraseCoordinate(max_x_, bounds.max.x);
  EraseCoordinate(max_y_, bounds.max.y);
  others_.erase(measured);
}

void UnionBoundsCache::Invalidate() {
  valid_ = false;
  lowest_ = nullptr;
  others_.clear();
  min_x_.clear();
  min_y_.clear();
  max_x_.clear();
  max_y_.clear();
  unmeasured_.clear();
}

bool UnionBoundsCache::Get(Rect& bounds, const Entries& entries, const IConversions& conversions) {
  const bool any = Answer(bounds, entries, conversions);
  if (const Check& check = UnionBoundsCacheCheck()) {
    Rect walked;
    const bool walked_any = Walk(walked, entries, conversions);
    // When nothing is bound, bounds is left as the caller passed it, so an empty rectangle is
    // reported instead.
    check(any, any ? bounds : Rect{}, walked_any, walked);
  }
  return any;
}

bool UnionBoundsCache::Walk(Rect& bounds, const Entries& entries, const IConversions& conversions) {
  bool any = false;
  for (const auto& entry : entries) {
    if (!entry.element->IsBound()) continue;
    const Rect element_bounds = entry.element->GetBounds(conversions);
    if (!any) {
      bounds = element_bounds;
      any = true;
    } else {
      ExtendRectFloored(bounds, element_bounds);
    }
  }
  return any;
}

void UnionBoundsCache::SetCheck(Check check) { UnionBoundsCacheCheck() = std::move(check); }

bool UnionBoundsCache::Answer(Rect& bounds, const Entries& entries,
                              const IConversions& conversions) {
  if (!valid_ || !(conversions.GetValues() == key_)) {
    // The queue needs no separate handling here: the rebuild clears it and measures its elements
    // among the entries.
    Rebuild(entries, conversions);
  } else {
    for (const ISceneElement* element : unmeasured_)
      Insert(*element, element->GetBounds(conversions));
    unmeasured_.clear();
  }
  if (lowest_ == nullptr) return false;
  bounds = lowest_bounds_;
  // Growing by the extremes of the others at once grows exactly as growing by each in turn: a
  // coordinate ends at the floor of the others' extreme if that passes the lowest one's.
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // An empty set gives an infinity that passes no coordinate, leaving the lowest bounds as they
  // are. With the lowest spanning x 10 to 20 and the others reaching from 3.7 to 25.6, the union
  // spans 3 to 25.
  const Rect extremes(min_x_.empty() ? kInfinity : *min_x_.begin(),
                      min_y_.empty() ? kInfinity : *min_y_.begin(),
                      max_x_.empty() ? -kInfinity : *max_x_.rbegin(),
                      max_y_.empty() ? -kInfinity : *max_y_.rbegin());
  ExtendRectFloored(bounds, extremes);
  return true;
}

void UnionBoundsCache::Rebuild(const Entries& entries, const IConversions& conversions) {
  // Has to run before valid_ is set, because it resets that flag along with the old measurements.
  Invalidate();
  valid_ = true;
  key_ = conversions.GetValues();
  for (const auto& entry : entries) {
    if (!entry.element->IsBound()) continue;
    const Rect bounds = entry.element->GetBounds(conversions);
    // Entries come bottom first, so the first bound one is the lowest.
    if (lowest_ == nullptr) {
      lowest_ = entry.element.get();
      lowest_bounds_ = bounds;
    } else {
      Insert(*entry.element, bounds);
    }
  }
}

void UnionBoundsCache::Insert(const ISceneElement& element, const Rect& bounds) {
  others_.emplace(&element, bounds);
  InsertCoordinate(min_x_, bounds.min.x);
  InsertCoordinate(min_y_, bounds.min.y);
  InsertCoordinate(max_x_, bounds.max.x);
  InsertCoordinate(max_y_, bounds.max.y);
}

}  // namespace velmora
