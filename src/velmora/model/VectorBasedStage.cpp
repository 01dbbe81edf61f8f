/*
 * Keeps the elements of one layer in a vector sorted by z-order, next to three maps that find them
 * by id through weak references. Add, Remove and Clear keep the vector, the maps, the observer
 * subscriptions and the bounds cache in step, so a change to one of these has to be matched in the
 * others. Changes made by the elements themselves arrive through the Handle methods, which drop
 * the cached bounds where needed and raise flags. A caller reads those flags and resets them; the
 * render flag has its own reset, apart from the others.
 */
#include "velmora/model/VectorBasedStage.h"

#include <algorithm>
#include <new>

#include "velmora/Log.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/ICheckRectCallback.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/ISceneElement.h"

namespace velmora {

namespace {
// Compares an entry with a bare number, so a search needs no probe element. Being strict, it makes
// lower_bound stop at the first entry that is not below the number: in 1, 3, 3, 7 a search for 3
// gives index 1.
bool StageEntryBelow(const VectorBasedStage::Entry& entry, std::uint32_t z_order) {
  return entry.element->GetZOrder() < z_order;
}
}  // namespace

VectorBasedStage::VectorBasedStage() : lifetime_(std::make_shared<char>()) {
  markers_.max_load_factor(1.0f);
  shapes_.max_load_factor(1.0f);
  supplementary_.max_load_factor(1.0f);
}

VectorBasedStage::~VectorBasedStage() = default;

void VectorBasedStage::Add(const std::shared_ptr<ISceneElement>& element, bool keep) {
  if (!element) {
    LogCritical("[VectorBasedStage] Can't add a nullptr shape");
    return;
  }
  // The sorted insert below needs a position. Both refusals come before any member is touched, so
  // a refused element leaves the stage as it was.
  if (!element->HasZOrder()) {
    LogCritical("[VectorBasedStage] z order for the adding shape is not set");
    return;
  }
  const std::uint32_t z_order = element->GetZOrder();
  // New elements usually go on top: check that before searching.
  if (entries_.empty() || entries_.back().element->GetZOrder() < z_order) {
    entries_.push_back(Entry{element, keep});
  } else {
    // With positions 2, 5, 5, 9 a new 5 goes to index 1, below both old ones. A new 9 also takes
    // this path, since the top entry is not strictly below it, and goes to index 3.
    auto position = std::lower_bound(entries_.begin(), entries_.end(), z_order, StageEntryBelow);
    entries_.insert(position, Entry{element, keep});
  }
  // A repeated id replaces the earlier holder in the map, while both elements stay in entries_. An
  // element of a kind without a map is held and drawn in order but can't be found by id.
  if (IdMap* map = MapFor(element->GetHitKind())) (*map)[element->GetId()] = element;
  Subscribe(element);
  bounds_.Added(*element);
  // A plain address without ownership; ResetChanged is what empties this list, not Remove or
  // Clear.
  arrivals_.push_back(element.get());
  changed_ = true;
}

// Matches by object identity, not by id or position. Returns false, with nothing changed, for an
// empty pointer or an element that is not held here.
bool VectorBasedStage::Remove(const std::shared_ptr<ISceneElement>& element) {
  if (!element) return false;
  auto same = [&element](const Entry& entry) { return entry.element == element; };
  // Entries are ordered by position, so look among the equal positions first.
  auto first =
      std::lower_bound(entries_.begin(), entries_.end(), element->GetZOrder(), StageEntryBelow);
  auto found = entries_.end();
  for (auto it = first; it != entries_.end() && it->element->GetZOrder() == element->GetZOrder();
       ++it) {
    if (same(*it)) {
      found = it;
      break;
    }
  }
  // Covers an element whose z-order has changed while its entry still sits at the old place, where
  // the search by position misses it.
  if (found == entries_.end()) found = std::find_if(entries_.begin(), entries_.end(), same);
  if (found == entries_.end()) return false;
  entries_.erase(found);
  if (IdMap* map = MapFor(element->GetHitKind())) {
    // Leave the entry alone when the id now belongs to another element.
    auto mapped = map->find(element->GetId());
    if (mapped != map->end()) {
      auto holder = mapped->second.lock();
      // An expired holder is erased too, since Find could get nothing from it.
      if (!holder || holder == element) map->erase(mapped);
    }
  }
  Unsubscribe(element);
  bounds_.Removed(*element);
  changed_ = true;
  return true;
}

void VectorBasedStage::Clear() {
  // Unsubscribing needs the elements, so it comes before the entries that hold them are dropped.
  for (const Entry& entry : entries_) Unsubscribe(entry.element);
  entries_.clear();
  markers_.clear();
  shapes_.clear();
  supplementary_.clear();
  bounds_.Invalidate();
  changed_ = true;
}

// Copies rather than moves: the kept elements stay here as well and report to both stages until
// this one lets go. The other stage must not be this one, because Add would insert into the vector
// being walked. Of two kept elements at the same position, the later one added lands below the
// earlier.
void VectorBasedStage::MoveKeptTo(VectorBasedStage& other) const {
  for (const Entry& entry : entries_) {
    if (entry.keep) other.Add(entry.element, true);
  }
}

bool VectorBasedStage::IsEmpty() const { return entries_.empty(); }

std::size_t VectorBasedStage::GetSize() const { return entries_.size(); }

std::uint32_t VectorBasedStage::GetTopZOrder() const {
  return entries_.empty() ? 0 : entries_.back().element->GetZOrder();
}

bool VectorBasedStage::UnionBounds(Rect& bounds, const IConversions& conversions) {
  return bounds_.Get(bounds, entries_, conversions);
}

// Raises only the in-place flag, so GetArrivals answers false while IsChanged stays as it was.
void VectorBasedStage::ForgetBounds() {
  bounds_.Invalidate();
  changed_in_place_ = true;
}

void VectorBasedStage::ExpandByNotifyingElements(Rect& rect,
                                                 const IConversions& conversions) const {
  for (const Entry& entry : entries_) {
    if (entry.element->IsBound() && entry.element->IsNotifying()) {
      ExtendRectFloored(rect, entry.element->GetBounds(conversions));
    }
  }
}

// An empty result can mean an unknown kind, an unknown id or an element that no longer exists.
std::shared_ptr<ISceneElement> VectorBasedStage::Find(int hit_kind, std::uint16_t id) const {
  const IdMap* map = MapFor(hit_kind);
  if (map == nullptr) return {};
  auto found = map->find(id);
  if (found == map->end()) return {};
  return found->second.lock();
}

// The iterators point into the live vector, so an Add, Remove, Clear or reorder can invalidate
// them. The result is null when the allocation fails.
std::unique_ptr<VectorBasedIterator> VectorBasedStage::CreateIterator() const {
  return std::unique_ptr<VectorBasedIterator>(
      new (std::nothrow) VectorBasedIterator(entries_.cbegin(), entries_.cend()));
}

void VectorBasedStage::SetCheckRectCallback(ICheckRectCallback* callback) {
  check_rect_callback_ = callback;
}

void VectorBasedStage::HandleChangedForRender() {
  bounds_.Invalidate();
  changed_ = true;
  changed_in_place_ = true;
  render_changed_ = true;
}

// The report doesn't carry its sender, so the sender is looked up by its notifying state. The
// flags are all set before the callback runs, so a callback that asks the stage already sees the
// change.
void VectorBasedStage::HandleChangedPermanently() {
  bounds_.Invalidate();
  changed_ = true;
  // The element telling is the one notifying: it is drawn again where it was and where it is.
  bool found = false;
  for (const Entry& entry : entries_) {
    if (entry.element->IsNotifying()) {
      arrivals_.push_back(entry.element.get());
      found = true;
    }
  }
  if (!found) changed_in_place_ = true;
  render_changed_ = true;
  if (check_rect_callback_ != nullptr) check_rect_callback_->CheckRectChanged();
}

void VectorBasedStage::HandleZOrderChanged() {
  render_changed_ = true;
  // A move that keeps the order, such as 1, 4, 9 becoming 1, 6, 9, only asks for a new rendering.
  if (!IsOrdered()) {
    Reorder();
    // Another element may now be the lowest bound one.
    bounds_.Invalidate();
    changed_ = true;
  }
}

VectorBasedStage::IdMap* VectorBasedStage::MapFor(int hit_kind) {
  switch (hit_kind) {
    case hit_kind::kShape:
      return &shapes_;
    case hit_kind::kMarker:
      return &markers_;
    case hit_kind::kSupplementary:
      return &supplementary_;
    default:
      return nullptr;
  }
}

const VectorBasedStage::IdMap* VectorBasedStage::MapFor(int hit_kind) const {
  // The other overload only picks an address and modifies nothing, so casting const away here
  // changes no state.
  return const_cast<VectorBasedStage*>(this)->MapFor(hit_kind);
}

void VectorBasedStage::Subscribe(const std::shared_ptr<ISceneElement>& element) {
  if (!element) {
    LogCritical("[VectorBasedStage] Subscribing to nullptr scene element");
    return;
  }
  const std::weak_ptr<void> self = lifetime_;
  element->GetChangedForRenderObservers().Add(static_cast<IChangedForRenderObserver*>(this), self);
  element->GetChangedPermanentlyObservers().Add(static_cast<IChangedPermanentlyObserver*>(this),
                                                self);
  element->GetZOrderChangedObservers().Add(static_cast<IZOrderChangedObserver*>(this), self);
}

void VectorBasedStage::Unsubscribe(const std::shared_ptr<ISceneElement>& element) {
  if (!element) {
    LogCritical("[VectorBasedStage] Unsubscribing to nullptr scene element");
    return;
  }
  // Each cast names the same base as in Subscribe, because the bases of this class can have
  // different addresses.
  RemoveObserver(element->GetChangedForRenderObservers(),
                 static_cast<const IChangedForRenderObserver*>(this));
  RemoveObserver(element->GetChangedPermanentlyObservers(),
                 static_cast<const IChangedPermanentlyObserver*>(this));
  RemoveObserver(element->GetZOrderChangedObservers(),
                 static_cast<const IZOrderChangedObserver*>(this));
}

// Equal neighbours count as out of order, so a tie leads to Reorder.
bool VectorBasedStage::IsOrdered() const {
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i - 1].element->GetZOrder() >= entries_[i].element->GetZOrder()) return false;
  }
  return true;
}

void VectorBasedStage::Reorder() {
  // Each entry, in the old order, goes before the first placed entry with an equal or larger
  // position; so entries with equal positions end in reverse of their old order. A stable
  // sort of the reversed list gives exactly that.
  std::reverse(entries_.begin(), entries_.end());
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.element->GetZOrder() < b.element->GetZOrder();
  });
}

}  // namespace velmora
