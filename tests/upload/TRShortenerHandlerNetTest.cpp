// Short links from the maker's service, against its HTTPS fake.
#include "MakerApiFixture.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRShortenerHandler.h"

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

class ShortenerNetTest : public MakerApiFixture {
protected:
    struct Result {
        int calls = 0;
        QString shortURL;
        std::optional<TRError> error;
    };
    std::shared_ptr<Result> shorten(const QString& link)
    {
        auto result = std::make_shared<Result>();
        pipeline->manager().shortenURL(
            link,
            [result](const QString&, const QString& shortURL) {
                ++result->calls;
                result->shortURL = shortURL;
            },
            [result](const QString&, const TRError& error) {
                ++result->calls;
                result->error = error;
            });
        return result;
    }
    bool finished(const std::shared_ptr<Result>& result)
    {
        const bool called = waitUntil([&] { return result->calls > 0; }, 15000);
        runEventsFor(100);
        return called;
    }
};

TEST_F(ShortenerNetTest, ASignedInUserShortensThroughTheApiAndOthersThroughTheService)
{
    const QString link = "https://tavrilen.test/file/f1?a=1&b=x+y";
    auto result = shorten(link);
    EXPECT_EQ(pipeline->manager().currentProgress().action, "Shortening");
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(result->calls, 1);
    EXPECT_EQ(result->shortURL, "https://tvrln.test/u1");
    EXPECT_EQ(api.shortLinks().value(link), "https://tvrln.test/u1");
    EXPECT_EQ(server.requests().last().path, "/v1/short_link/create");

    kit.settings->accounts()->tavrilen()->clearAccount();
    result = shorten(link);
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(result->shortURL, "https://tvrln.test/a2");
    EXPECT_EQ(server.requests().last().path, "/s/create");
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
}

TEST_F(ShortenerNetTest, EveryFailureEndsInTheErrorBlockOnce)
{
    const HttpsFakeReply replies[] = {
        HttpsFakeReply::json("{\"result\": false, \"error\": 3, \"error_description\": \"Bad link\"}"),
        HttpsFakeReply::json("not json"),
        HttpsFakeReply::json("{\"short_url\": \"https://tvrln.test/x\"}"),
        HttpsFakeReply::json("{\"result\": true}"),
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.body.toStdString());
        api.setShortLinkReply([reply](const HttpsFakeRequest&) { return reply; });
        const auto result = shorten("https://tavrilen.test/file/f2");
        ASSERT_TRUE(finished(result));
        EXPECT_EQ(result->calls, 1);
        EXPECT_TRUE(result->error);
    }
    EXPECT_FALSE(kit.log->errorLog().isEmpty());
    EXPECT_FALSE(kit.logText().contains("not json")); // replies are not logged
}

TEST_F(ShortenerNetTest, ASlowServiceIsGivenUpAndItsLateReplyReachesNobody)
{
    kit.environment.shortenerTimeout = std::chrono::milliseconds(400);
    pipeline = kit.makePipeline();
    api.setShortLinkReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{\"result\": true, \"short_url\": \"https://tvrln.test/late\"}");
        reply.delayMs = 1500;
        return reply;
    });
    const auto result = shorten("https://tavrilen.test/file/f3");
    ASSERT_TRUE(finished(result));
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, TRShortenerHandler::TimedOut);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    runEventsFor(1500);
    EXPECT_EQ(result->calls, 1);
    EXPECT_TRUE(result->shortURL.isEmpty());
}

TEST_F(ShortenerNetTest, ACancelledShortenerHandsBackTheLongLinkAtOnce)
{
    api.setShortLinkReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{\"result\": true, \"short_url\": \"https://tvrln.test/late\"}");
        reply.delayMs = 1000;
        return reply;
    });
    const auto result = shorten("https://tavrilen.test/file/f4");
    ASSERT_TRUE(waitUntil([this] { return server.requestCount() == 1; }));
    pipeline->manager().cancelProgress();
    EXPECT_EQ(result->calls, 1);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, TRShortenerHandler::Cancelled);
    server.release();
    runEventsFor(500);
    EXPECT_EQ(result->calls, 1);
}

TEST_F(ShortenerNetTest, TheLinkStepUsesTheShortLinkOrFallsBackToTheLongOne)
{
    kit.settings->setShortLinks(true);
    pipeline->links().handleURL("https://tavrilen.test/file/f5", nullptr, {});
    // As long as the program waits for the service (its time-out is 10 s): on a busy machine the
    // first TLS connection alone may take seconds.
    ASSERT_TRUE(waitUntil([this] { return !kit.copied.isEmpty(); }, 15000));
    EXPECT_EQ(kit.copied, QStringList{"https://tvrln.test/u1"});

    kit.environment.shortenerTimeout = std::chrono::milliseconds(300);
    pipeline = kit.makePipeline();
    api.setShortLinkReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{\"result\": true, \"short_url\": \"https://tvrln.test/late\"}");
        reply.delayMs = 1500;
        return reply;
    });
    pipeline->links().handleURL("https://tavrilen.test/file/f6", nullptr, {});
    ASSERT_TRUE(waitUntil([this] { return kit.copied.size() == 2; }, 15000));
    runEventsFor(1500);
    EXPECT_EQ(kit.copied, QStringList({"https://tvrln.test/u1", "https://tavrilen.test/file/f6"}));
}

TEST_F(ShortenerNetTest, StorageOnTheShortLinkDomainIsNotShortened)
{
    kit.settings->accounts()->s3()->setBaseURL(server.url("/s/bucket").toString());
    const auto result = shorten("https://127.0.0.1/s/bucket/x.png");
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(result->shortURL, "https://127.0.0.1/s/bucket/x.png");
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
