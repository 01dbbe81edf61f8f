#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "velmora/Rect.h"
#include "velmora/model/IChangedForRenderObserverHelper.h"
#include "velmora/model/IChangedPermanentlyObserverHelper.h"
#include "velmora/model/IZOrderChangedObserverHelper.h"
#include "velmora/model/UnionBoundsCache.h"
#include "velmora/model/VectorBasedIterator.h"

namespace velmora {

class ICheckRectCallback;
class IConversions;
class ISceneElement;

// One layer of the scene: elements in ascending z-order (bottom first), found by hit kind and
// id, and listened to while they are held. It subscribes to its elements with a weak reference
// to a token of its own lifetime, so an element that outlives the stage drops it unheard.
class VectorBasedStage : public IChangedForRenderObserverHelper,
                         public IChangedPermanentlyObserverHelper,
                         public IZOrderChangedObserverHelper {
 public:
  using Entry = VectorBasedIterator::Entry;

  VectorBasedStage();
  ~VectorBasedStage() override;

  VectorBasedStage(const VectorBasedStage&) = delete;
  VectorBasedStage& operator=(const VectorBasedStage&) = delete;

  // Inserts below every element with an equal or larger position. Refuses (logged) an empty
  // element or one without a position.
  void Add(const std::shared_ptr<ISceneElement>& element, bool keep);
  bool Remove(const std::shared_ptr<ISceneElement>& element);
  void Clear();
  // Adds every kept element to the other stage (kept there too), in this stage's order.
  void MoveKeptTo(VectorBasedStage& other) const;
  bool IsEmpty() const;
  std::size_t GetSize() const;
  // The position of the topmost element; 0 when empty.
  std::uint32_t GetTopZOrder() const;
  // The union of the bounds of the bound elements, bottom first, grown coordinates floored;
  // false when no element is bound. Cached: an element must report every change of its bounds.
  bool UnionBounds(Rect& bounds, const IConversions& conversions);
  // The elements changed without reporting it (the scene turned them).
  void ForgetBounds();
  // Grows rect by the bounds of the bound elements that are notifying a settled change.
  void ExpandByNotifyingElements(Rect& rect, const IConversions& conversions) const;
  std::shared_ptr<ISceneElement> Find(int hit_kind, std::uint16_t id) const;
  std::unique_ptr<VectorBasedIterator> CreateIterator() const;
  void SetCheckRectCallback(ICheckRectCallback* callback);

  bool IsChanged() const { return changed_; }
  void ResetChanged() {
    changed_ = false;
    arrivals_.clear();
    changed_in_place_ = false;
  }
  // The elements added, or that reported a settled change, since the last ResetChanged (an
  // element may be listed more than once); false when the stage also changed otherwise: an
  // element reported a change while it is being dragged or without saying which it is, or
  // everything was turned. A change of order alone is not reported: the order is there to
  // compare.
  bool GetArrivals(std::vector<const ISceneElement*>& arrivals) const {
    arrivals = arrivals_;
    return !changed_in_place_;
  }
  bool IsRenderChanged() const { return render_changed_; }
  void ResetRenderChanged() { render_changed_ = false; }

 protected:
  void HandleChangedForRender() override;
  void HandleChangedPermanently() override;
  void HandleZOrderChanged() override;

 private:
  using IdMap = std::unordered_map<std::uint16_t, std::weak_ptr<ISceneElement>>;

  IdMap* MapFor(int hit_kind);
  const IdMap* MapFor(int hit_kind) const;
  void Subscribe(const std::shared_ptr<ISceneElement>& element);
  void Unsubscribe(const std::shared_ptr<ISceneElement>& element);
  bool IsOrdered() const;
  void Reorder();

  // Expires with the stage: the owner every element's observer entry for this stage names.
  std::shared_ptr<void> lifetime_;
  bool changed_ = false;
  bool render_changed_ = false;
  std::vector<const ISceneElement*> arrivals_;
  bool changed_in_place_ = false;
  VectorBasedIterator::Entries entries_;
  IdMap markers_;
  IdMap shapes_;
  IdMap supplementary_;
  ICheckRectCallback* check_rect_callback_ = nullptr;
  UnionBoundsCache bounds_;
};

}  // namespace velmora
