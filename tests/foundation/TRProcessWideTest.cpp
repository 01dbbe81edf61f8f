#include "foundation/TRProcessWide.h"

#include <gtest/gtest.h>

namespace {

struct Service {
    int value = 0;
};

TEST(ProcessWide, AnswersWhatWasRegisteredLast)
{
    TRProcessWide<Service> shared("Service");
    Service first{1}, second{2};
    shared.set(&first);
    EXPECT_EQ(&shared.get(), &first);
    shared.set(&second);
    EXPECT_EQ(shared.get().value, 2);
}

TEST(ProcessWideDeathTest, AskingBeforeTheProgramBuiltItStopsAndNamesTheClass)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TRProcessWide<Service> shared("Service");
    EXPECT_DEATH(shared.get(), "Service::instance\\(\\) was asked for before the program built it");
    Service gone;
    shared.set(&gone);
    shared.set(nullptr); // unregistered when its owner goes
    EXPECT_DEATH(shared.get(), "Service::instance");
}

} // namespace
