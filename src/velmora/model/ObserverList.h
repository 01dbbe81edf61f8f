#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace velmora {

// Observers held without owning them: each entry is a plain pointer to the observer plus a
// weak reference to the object that owns it. Notifying locks each entry for the duration of
// its call; a destroyed observer is dropped, never called. Observers may add and remove entries
// (their own or others') while a notification runs: while any walk is under way a removed entry
// is only blanked, so no walk skips the entry behind it, and blanked and expired entries are
// erased when the outermost walk ends. Entries added during a walk are called in that walk.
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
    ++walks_;
    // By index: the entries may grow while an observer runs.
    for (std::size_t index = 0; index < entries_.size(); ++index) {
      Observer* observer = entries_[index].observer;
      if (observer == nullptr) continue;
      std::shared_ptr<void> alive = entries_[index].owner.lock();
      if (alive) notify(*observer);
    }
    if (--walks_ == 0) EraseDead();
  }

  // Unsubscribes every entry of this observer (and drops expired entries); true when it was
  // found.
  bool Remove(const Observer* observer) {
    bool found = false;
    for (Entry& entry : entries_) {
      if (entry.observer == observer && observer != nullptr) {
        entry.observer = nullptr;
        found = true;
      }
    }
    if (walks_ == 0) EraseDead();
    return found;
  }

  // The live entries.
  std::size_t Size() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(),
        [](const Entry& entry) { return entry.observer != nullptr && !entry.owner.expired(); }));
  }
  bool IsEmpty() const { return Size() == 0; }

 private:
  void EraseDead() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& entry) {
                                    return entry.observer == nullptr || entry.owner.expired();
                                  }),
                   entries_.end());
  }

  std::vector<Entry> entries_;
  // Notifications under way on this list (an observer may notify it again).
  int walks_ = 0;
};

// Unsubscribes an observer from a list (and drops the expired entries).
template <class Observer>
bool RemoveObserver(ObserverList<Observer>& list, const Observer* observer) {
  return list.Remove(observer);
}

}  // namespace velmora
