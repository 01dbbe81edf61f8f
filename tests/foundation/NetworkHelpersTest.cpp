/*
 * Checks that two calls of networkSession() give two distinct, non-null sessions and that the
 * first has no cache.
 */
#include "foundation/NetworkHelpers.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

TEST(NetworkHelpers, EverySessionIsNewAndKeepsNoCache)
{
    const auto first = TRNetwork::networkSession();
    const auto second = TRNetwork::networkSession();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->cache(), nullptr);
}
