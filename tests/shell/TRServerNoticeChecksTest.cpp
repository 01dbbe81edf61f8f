// When the server notices are asked for.
#include "shell/TRServerNoticeChecks.h"

#include "foundation/TRNotificationCenter.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ServerNoticeChecks, AtStartUpAtOnceAndFiveSecondsLaterThenEveryThreeHoursCountedFromEachWake)
{
    tavrilen::test::ManualScheduler clock;
    TRNotificationCenter center;
    int checks = 0;
    TRServerNoticeChecks timing(clock, center, [&] { ++checks; });

    timing.checkForOTN(); // start-up
    EXPECT_EQ(checks, 1);
    clock.advance(4999ms);
    EXPECT_EQ(checks, 1);
    clock.advance(1ms);
    EXPECT_EQ(checks, 2);
    clock.advance(3h - 1s);
    EXPECT_EQ(checks, 2); // the tick at 3 hours asks 5 seconds later
    clock.advance(1s);
    EXPECT_EQ(checks, 3);

    // A wake an hour later: 5 seconds after it, then 3 hours from the wake.
    clock.advance(1h);
    timing.checkForOTN();
    EXPECT_EQ(checks, 3);
    clock.advance(5s);
    EXPECT_EQ(checks, 4);
    clock.advance(2h + 1min);
    EXPECT_EQ(checks, 4); // the old cycle would have ticked here
    clock.advance(59min);
    clock.advance(5s);
    EXPECT_EQ(checks, 5);

    // Any part of the program may ask: 5 seconds later.
    center.post(TRNotificationName::checkForOTNGlobally);
    EXPECT_EQ(checks, 5);
    clock.advance(5s);
    EXPECT_EQ(checks, 6);
}

} // namespace
