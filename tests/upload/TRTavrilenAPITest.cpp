#include "upload/TRTavrilenAPI.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

TEST(TavrilenAPI, IntegerValuesOfAReplyStayInRangeWhateverTheNumber)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    const struct {
        const char* json; // the reply's "error"
        qint64 value;
    } cases[] = {
        {"103", 103},
        {"-2.9", -2},
        {"\" 42 \"", 42},
        {"\"forty\"", 0},
        {"true", 1},
        {"null", 0},
        {"1e19", most},
        {"9223372036854775807", most},
        {"1e300", most},
        {"-1e19", least},
        {"-9223372036854775808", least},
        {"-1e300", least},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const QByteArray body = QByteArray("{\"result\":0,\"error\":") + c.json + "}";
        TRError error;
        const auto reply = TRTavrilenAPI::parseReply(body, &error);
        ASSERT_TRUE(reply);
        EXPECT_EQ(TRTavrilenAPI::integerValue(reply->value("error")), c.value);
    }
}

TEST(TavrilenAPI, AHugeResultCountsAsSuccess)
{
    EXPECT_TRUE(TRTavrilenAPI::succeeded(QJsonDocument::fromJson("{\"result\":1e19}").object()));
    EXPECT_TRUE(TRTavrilenAPI::succeeded(QJsonDocument::fromJson("{\"result\":-1e19}").object()));
    EXPECT_FALSE(TRTavrilenAPI::succeeded(QJsonDocument::fromJson("{\"result\":0.5}").object()));
}
