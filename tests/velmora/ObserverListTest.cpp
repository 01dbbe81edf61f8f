#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmora/model/IChangedForRenderObserver.h"
#include "velmora/model/ObserverList.h"

namespace observer_list_test {

struct Recorder : velmora::IChangedForRenderObserver {
  Recorder(std::vector<int>* calls, int name) : calls(calls), name(name) {}
  void OnChangedForRender() override { calls->push_back(name); }
  std::vector<int>* calls;
  int name;
};

void NotifyAll(velmora::ObserverList<velmora::IChangedForRenderObserver>& list) {
  list.Notify([](velmora::IChangedForRenderObserver& o) { o.OnChangedForRender(); });
}

}  // namespace observer_list_test

using observer_list_test::NotifyAll;
using observer_list_test::Recorder;

TEST(ObserverList, ExpiredObserverIsDroppedNeverCalledAndTheRestStillHear) {
  std::vector<int> calls;
  velmora::ObserverList<velmora::IChangedForRenderObserver> list;
  auto first = std::make_shared<Recorder>(&calls, 1);
  auto second = std::make_shared<Recorder>(&calls, 2);
  auto third = std::make_shared<Recorder>(&calls, 3);
  list.Add(first.get(), first);
  // The raw pointer stays valid memory-wise in this test only because the dead one is never used.
  Recorder* dead = second.get();
  list.Add(dead, second);
  list.Add(third.get(), third);
  second.reset();

  NotifyAll(list);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Size(), 2u);
}

TEST(ObserverList, EmptyObserverIsNotAddedAndDuplicatesAreKept) {
  std::vector<int> calls;
  velmora::ObserverList<velmora::IChangedForRenderObserver> list;
  auto owner = std::make_shared<Recorder>(&calls, 1);
  list.Add(nullptr, owner);
  list.Add(owner.get(), owner);
  list.Add(owner.get(), owner);
  NotifyAll(list);
  EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST(ObserverList, RemoveErasesEveryEntryOfTheObserverAndExpiredOnes) {
  std::vector<int> calls;
  velmora::ObserverList<velmora::IChangedForRenderObserver> list;
  auto keep = std::make_shared<Recorder>(&calls, 1);
  auto gone = std::make_shared<Recorder>(&calls, 2);
  auto removed = std::make_shared<Recorder>(&calls, 3);
  list.Add(removed.get(), removed);
  list.Add(gone.get(), gone);
  list.Add(keep.get(), keep);
  list.Add(removed.get(), removed);
  gone.reset();
  EXPECT_TRUE(velmora::RemoveObserver(list, static_cast<velmora::IChangedForRenderObserver*>(
                                                removed.get())));
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_FALSE(list.Remove(removed.get()));
}

TEST(ObserverList, AnObserverMayUnsubscribeItselfWhileBeingNotified) {
  struct SelfRemover : velmora::IChangedForRenderObserver {
    velmora::ObserverList<velmora::IChangedForRenderObserver>* list = nullptr;
    int calls = 0;
    void OnChangedForRender() override {
      ++calls;
      list->Remove(this);
    }
  };
  velmora::ObserverList<velmora::IChangedForRenderObserver> list;
  auto remover = std::make_shared<SelfRemover>();
  remover->list = &list;
  std::vector<int> calls;
  auto after = std::make_shared<Recorder>(&calls, 7);
  list.Add(remover.get(), remover);
  list.Add(after.get(), after);
  NotifyAll(list);
  NotifyAll(list);
  EXPECT_EQ(remover->calls, 1);
  EXPECT_GE(calls.size(), 1u);
  EXPECT_EQ(list.Size(), 1u);
}
