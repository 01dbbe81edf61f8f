#include "settings/TRSettingsFlushTimer.h"

#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct FlushTimerTest : ::testing::Test {
    tavrilen::test::ManualScheduler scheduler;
    int writes = 0;
    TRSettingsFlushTimer timer{scheduler, [this] { ++writes; }};
};

TEST_F(FlushTimerTest, FiveEditsOneSecondApartAreWrittenOnceTwoSecondsAfterTheLast)
{
    for (int edit = 0; edit < 5; ++edit) {
        timer.start();
        scheduler.advance(1s);
        EXPECT_EQ(writes, 0) << "after edit " << edit;
    }
    // The fifth edit was one second ago: one more second and the write comes, once.
    scheduler.advance(999ms);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(timer.isPending());
    scheduler.advance(1ms);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(timer.isPending());
    scheduler.advance(10s);
    EXPECT_EQ(writes, 1);
}

TEST_F(FlushTimerTest, QuitWritesWhatWaitsOnceAndNothingWhenNothingWaits)
{
    timer.flushPending();
    EXPECT_EQ(writes, 0);
    timer.start();
    scheduler.advance(500ms);
    timer.flushPending();
    EXPECT_EQ(writes, 1);
    // The timer is gone with the write: it does not write a second time.
    scheduler.advance(5s);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(FlushTimerLifetimeTest, ATimerGoneBeforeItsTimeWritesNothing)
{
    tavrilen::test::ManualScheduler scheduler;
    int writes = 0;
    {
        TRSettingsFlushTimer timer(scheduler, [&] { ++writes; });
        timer.start();
    }
    scheduler.advance(3s);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
