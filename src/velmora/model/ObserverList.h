#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace velmora {

// Observers held without owning them: each entry is a plain pointer to the observer plus a
// weak reference to the object that owns it. Notifying locks each entry for the duration of
// its call and erases, in the same walk, every entry whose owner has gone, so a destroyed
// observer is dropped, never called. Entries added or removed by an observer while a
// notification runs are safe: the walk goes by index and re-checks the size at every step.
template <class Observer>
class ObserverList {
 public:
  struct Entry {
    Observer* observer = nullptr;
    std::weak_ptr<void> owner;
  };

  // Appends without looking for duplicates; an empty observer is not added.
  void Add(Observer* observer, const std::weak_ptr<void>& owner) {
    if (observer == nullptr) return;
    entries_.push_back(Entry{observer, owner});
  }

  // Calls notify(observer) for each live entry, in subscription order.
  template <class Fn>
  void Notify(Fn&& notify) {
    std::size_t index = 0;
    while (index < entries_.size()) {
      Observer* observer = entries_[index].observer;
      std::shared_ptr<void> alive = entries_[index].owner.lock();
      if (alive && observer != nullptr) {
        notify(*observer);
        ++index;
      } else {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
      }
    }
  }

  // Erases every entry of this observer and every expired entry; true when it was found.
  bool Remove(const Observer* observer) {
    bool found = false;
    std::size_t index = 0;
    while (index < entries_.size()) {
      const Entry& entry = entries_[index];
      const bool same = entry.observer == observer;
      if (same || entry.observer == nullptr || entry.owner.expired()) {
        found = found || same;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
      } else {
        ++index;
      }
    }
    return found;
  }

  std::size_t Size() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  const std::vector<Entry>& GetEntries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// Unsubscribes an observer from a list (and drops the expired entries met on the way).
template <class Observer>
bool RemoveObserver(ObserverList<Observer>& list, const Observer* observer) {
  return list.Remove(observer);
}

}  // namespace velmora
