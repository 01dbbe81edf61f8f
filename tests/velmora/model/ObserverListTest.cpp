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
  EXPECT_TRUE(velmora::RemoveObserver(
      list, static_cast<velmora::IChangedForRenderObserver*>(removed.get())));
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

// An observer that unsubscribes itself, or another observer, while a notification runs: every
// observer still subscribed when its turn comes is called exactly once in that walk, a removed
// one is not called after its removal, and the list keeps exactly the others.
TEST(ObserverList, RemovalsDuringANotificationSkipNobody) {
  struct Remover : velmora::IChangedForRenderObserver {
    velmora::ObserverList<velmora::IChangedForRenderObserver>* list = nullptr;
    std::vector<int>* calls = nullptr;
    int name = 0;
    std::vector<velmora::IChangedForRenderObserver*> removes;
    void OnChangedForRender() override {
      calls->push_back(name);
      for (auto* observer : removes) list->Remove(observer);
      removes.clear();
    }
  };
  struct Case {
    int remover;                  // which observer removes during its call
    std::vector<int> removed;     // whom it removes
    std::vector<int> first_walk;  // who is called in the walk
    std::vector<int> kept;        // who is called in the next walk
  };
  const Case cases[] = {
      {0, {0}, {0, 1, 2, 3}, {1, 2, 3}}, {1, {1}, {0, 1, 2, 3}, {0, 2, 3}},
      {3, {3}, {0, 1, 2, 3}, {0, 1, 2}}, {1, {0}, {0, 1, 2, 3}, {1, 2, 3}},
      {1, {2}, {0, 1, 3}, {0, 1, 3}},    {1, {1, 2}, {0, 1, 3}, {0, 3}},
      {2, {0, 1, 2}, {0, 1, 2, 3}, {3}},
  };
  for (const Case& c : cases) {
    velmora::ObserverList<velmora::IChangedForRenderObserver> list;
    std::vector<int> calls;
    std::vector<std::shared_ptr<Remover>> observers;
    for (int name = 0; name < 4; ++name) {
      auto observer = std::make_shared<Remover>();
      observer->list = &list;
      observer->calls = &calls;
      observer->name = name;
      observers.push_back(observer);
      list.Add(observer.get(), observer);
    }
    for (int removed : c.removed) {
      observers[static_cast<std::size_t>(c.remover)]->removes.push_back(
          observers[static_cast<std::size_t>(removed)].get());
    }
    NotifyAll(list);
    EXPECT_EQ(calls, c.first_walk) << "remover " << c.remover;
    EXPECT_EQ(list.Size(), c.kept.size()) << "remover " << c.remover;
    calls.clear();
    NotifyAll(list);
    EXPECT_EQ(calls, c.kept) << "remover " << c.remover;
  }
}

// A notification that runs inside another one on the same list (an observer that makes the
// element notify again) sees the same entries, and removals made in it hold for the outer walk.
TEST(ObserverList, ANestedNotificationAndItsRemovalsKeepTheOuterWalkRight) {
  struct Nester : velmora::IChangedForRenderObserver {
    velmora::ObserverList<velmora::IChangedForRenderObserver>* list = nullptr;
    std::vector<int>* calls = nullptr;
    int depth = 0;
    void OnChangedForRender() override {
      calls->push_back(100 + depth);
      if (depth++ == 0) {
        list->Remove(this);
        NotifyAll(*list);
      }
    }
  };
  velmora::ObserverList<velmora::IChangedForRenderObserver> list;
  std::vector<int> calls;
  auto nester = std::make_shared<Nester>();
  nester->list = &list;
  nester->calls = &calls;
  auto after = std::make_shared<Recorder>(&calls, 7);
  list.Add(nester.get(), nester);
  list.Add(after.get(), after);
  NotifyAll(list);
  // The nested walk no longer sees the nester; each walk reaches the observer after it.
  EXPECT_EQ(calls, (std::vector<int>{100, 7, 7}));
  EXPECT_EQ(list.Size(), 1u);
}
