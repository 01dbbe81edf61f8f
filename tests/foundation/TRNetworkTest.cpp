// The program's network access manager is made by the first request that needs it, once, and
// is the kind that trusts the endpoints file's authorities; handing the network around makes
// nothing.
#include "foundation/TRNetwork.h"
#include "foundation/TRNetworkAccessManager.h"

#include <gtest/gtest.h>

namespace {

TEST(Network, TheProgramsManagerIsMadeByTheFirstRequestOnceAndTrustsTheEndpoints)
{
    TRNetworkOnFirstUse program;
    const TRNetwork network(&program);
    const TRNetwork copy = network;
    // Passed around and tested for being set: nothing made yet.
    EXPECT_TRUE(copy);
    EXPECT_FALSE(program.made());

    QNetworkAccessManager* first = copy.manager();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(program.made());
    EXPECT_NE(qobject_cast<TRNetworkAccessManager*>(first), nullptr);
    EXPECT_EQ(network.operator->(), first);
    EXPECT_EQ(&*TRNetwork(&program), first);
}

TEST(Network, AGivenManagerIsUsedAsItIsAndNoneIsUnset)
{
    QNetworkAccessManager given;
    const TRNetwork network(&given);
    EXPECT_TRUE(network);
    EXPECT_EQ(network.manager(), &given);

    const TRNetwork none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.manager(), nullptr);
}

} // namespace
