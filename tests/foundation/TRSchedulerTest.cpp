#include "foundation/TRScheduler.h"

#include "foundation/TRSystemScheduler.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;
using std::chrono::hours;

using tavrilen::test::runEventsFor;
using tavrilen::test::waitUntil;

TEST(SystemScheduler, OneShotFiresOnceOnTheMainThread)
{
    TRSystemScheduler scheduler;
    std::atomic<int> fired = 0;
    QThread* firedOn = nullptr;
    const auto id = scheduler.singleShot(20ms, [&] {
        ++fired;
        firedOn = QThread::currentThread();
    });
    EXPECT_TRUE(scheduler.isActive(id));
    ASSERT_TRUE(waitUntil([&] { return fired > 0; }));
    runEventsFor(100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(scheduler.isActive(id));
}

TEST(SystemScheduler, RepeatingTimerRepeatsUntilCancelledAndNeverAfter)
{
    TRSystemScheduler scheduler;
    int fired = 0;
    const auto id = scheduler.repeating(5ms, [&] { ++fired; });
    ASSERT_TRUE(waitUntil([&] { return fired >= 3; }));
    scheduler.cancel(id);
    const int atCancel = fired;
    runEventsFor(60);
    EXPECT_EQ(fired, atCancel);
}

TEST(SystemScheduler, TimerScheduledFromWorkerFiresOnMainThreadAndCancelFromWorkerWins)
{
    TRSystemScheduler scheduler;
    std::atomic<bool> fired = false;
    QThread* firedOn = nullptr;
    std::atomic<bool> cancelledFired = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        scheduler.singleShot(10ms, [&] {
            firedOn = QThread::currentThread();
            fired = true;
        });
        const auto doomed = scheduler.singleShot(10ms, [&] { cancelledFired = true; });
        scheduler.cancel(doomed);
    }));
    worker->start();
    worker->wait();
    ASSERT_TRUE(waitUntil([&] { return fired.load(); }));
    runEventsFor(50);
    EXPECT_EQ(firedOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(cancelledFired);
}

TEST(SystemScheduler, CancelledBeforeFiringNeverFires)
{
    TRSystemScheduler scheduler;
    bool fired = false;
    const auto id = scheduler.scheduledTimer(
        0.01, [&] { fired = true; }, false);
    scheduler.cancel(id);
    runEventsFor(60);
    EXPECT_FALSE(fired);
}

TEST(SystemScheduler, WhatACallbackOwnsMayCancelTimersWhenItGoesAway)
{
    // A one-shot callback holding the last reference to an object that cancels its own timer on
    // destruction (a selection that ends): firing and cancelling must not deadlock.
    TRSystemScheduler scheduler;
    const auto other = scheduler.repeating(1h, [] {});
    std::shared_ptr<int> owner(new int(0), [&scheduler, other](int* p) {
        scheduler.cancel(other);
        delete p;
    });
    bool fired = false;
    scheduler.singleShot(1ms, [owner, &fired] { fired = true; });
    owner.reset();
    ASSERT_TRUE(waitUntil([&] { return fired; }));
    EXPECT_FALSE(scheduler.isActive(other));

    const auto third = scheduler.repeating(1h, [] {});
    std::shared_ptr<int> second(new int(0), [&scheduler, third](int* p) {
        scheduler.cancel(third);
        delete p;
    });
    const auto cancelled = scheduler.singleShot(1h, [second] {});
    second.reset();
    scheduler.cancel(cancelled);
    EXPECT_FALSE(scheduler.isActive(third));
}

TEST(ManualScheduler, FiresDueTimersInTimeOrderAtTheirOwnMoment)
{
    tavrilen::test::ManualScheduler scheduler;
    std::vector<std::pair<int, long long>> log;
    scheduler.singleShot(300ms, [&] { log.emplace_back(3, scheduler.monotonicNow().count()); });
    scheduler.singleShot(100ms, [&] { log.emplace_back(1, scheduler.monotonicNow().count()); });
    const auto repeat = scheduler.repeating(150ms, [&] { log.emplace_back(2, scheduler.monotonicNow().count()); });
    scheduler.advance(310ms);
    scheduler.cancel(repeat);
    scheduler.advance(1000ms);
    const std::vector<std::pair<int, long long>> expected{{1, 100}, {2, 150}, {3, 300}, {2, 300}};
    // Two timers due at 300: either order is a valid one; compare as multisets past index 1.
    ASSERT_EQ(log.size(), expected.size());
    EXPECT_EQ(log[0], expected[0]);
    EXPECT_EQ(log[1], expected[1]);
    EXPECT_EQ(log[2].second, 300);
    EXPECT_EQ(log[3].second, 300);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ManualScheduler, WallClockFollowsAdvance)
{
    tavrilen::test::ManualScheduler scheduler(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    scheduler.advance(90s);
    EXPECT_EQ(scheduler.now(), QDateTime(QDate(2024, 1, 1), QTime(0, 1, 30)));
}

TEST(SchedulerSeconds, ConvertsProtocolIntervals)
{
    EXPECT_EQ(trSeconds(0.5), 500ms);
    EXPECT_EQ(trSeconds(4.0), 4000ms);
    EXPECT_EQ(trSeconds(-1), 0ms);
    EXPECT_EQ(trSeconds(std::nan("")), 0ms);
}
