// The program's HTTP request against HTTPS fakes on 127.0.0.1.
#include "UploadTestKit.h"
#include "support/DroppingHttpsServer.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "upload/TRHTTPRequest.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

struct Outcome {
    int successes = 0;
    int errors = 0;
    QByteArray body;
    TRError error;
    QList<QPair<bool, double>> progress;
};

class HTTPRequestNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt({});
    }

    // Starts the request and waits until a block is called.
    Outcome run(TRHTTPRequest& request, bool withProgress = false)
    {
        auto outcome = std::make_shared<Outcome>();
        TRHTTPRequest::Progress progress;
        if (withProgress)
            progress = [outcome](TRHTTPRequest&, bool uploading, double percent) {
                outcome->progress.append({uploading, percent});
            };
        request.startWithSuccess(
            [outcome](TRHTTPRequest&, const QByteArray& body) {
                ++outcome->successes;
                outcome->body = body;
            },
            progress,
            [outcome](TRHTTPRequest&, const QByteArray&, const TRError& error) {
                ++outcome->errors;
                outcome->error = error;
            });
        // A ceiling, not a wait: a compressed reply of tens of megabytes is made and unpacked on
        // the spot, which a busy two-core machine takes its time over.
        EXPECT_TRUE(waitUntil([outcome] { return outcome->successes + outcome->errors > 0; }, 60000));
        runEventsFor(50); // a second call would come now
        return *outcome;
    }

    HttpsFakeRequest lastRequest() const
    {
        const auto all = server.requests();
        return all.isEmpty() ? HttpsFakeRequest{} : all.last();
    }

    // The server goes last: the client's connections close first.
    HttpsFake server;
    ManualScheduler clock;
    UploadTestKit kit{nullptr, &clock};
};

TEST_F(HTTPRequestNetTest, EveryRequestCarriesTheProgramsUserAgentAndNoCookies)
{
    server.on("GET", "/page", [](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{}");
        reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
        return reply;
    });
    for (int i = 0; i < 2; ++i) {
        TRHTTPRequest request(kit.environment, server.url("/page"));
        request.setValue("Mozilla/5.0", "User-Agent");
        request.setValue("yes", "X-Custom");
        const Outcome outcome = run(request);
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(lastRequest().method, "GET");
    }
    for (const auto& request : server.requests()) {
        EXPECT_TRUE(FakeMakerApi::checkUserAgent(request).isEmpty()) << request.header("User-Agent").constData();
        EXPECT_EQ(request.header("X-Custom"), "yes");
        EXPECT_TRUE(request.header("Cookie").isEmpty());
    }
    EXPECT_TRUE(
        QString::fromUtf8(TRHTTPRequest::userAgent()).endsWith(QStringLiteral("(Tavrilen %1)").arg(TAVRILEN_VERSION)));
}

TEST_F(HTTPRequestNetTest, FormValuesArePercentEncodedAndArriveExactly)
{
    server.on("POST", "/form", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{}"); });
    // JSON as the maker's API requests carry it, with every character a form body reserves.
    const QString query
        = QStringLiteral("{\n    \"title\": \"a+b & c=d 100% ё/?#\",\n    \"access_token\": \"t+k/=\"\n}");
    TRHTTPRequest request(kit.environment, server.url("/form"));
    request.setPostValue(query, "query");
    request.setPostValue("second value", "other key");
    EXPECT_EQ(run(request).successes, 1);
    const auto received = lastRequest();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received.params.value("query"), query);
    EXPECT_EQ(received.params.value("other key"), "second value");
    EXPECT_TRUE(QRegularExpression("^query=[A-Za-z0-9%._~-]+&other%20key=second%20value$")
                    .match(QString::fromLatin1(received.body))
                    .hasMatch())
        << received.body.constData();
}

TEST_F(HTTPRequestNetTest, AMethodAloneMakesAnEmptyFormRequestOfThatMethod)
{
    server.on("PUT", "/put", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{}"); });
    TRHTTPRequest request(kit.environment, server.url("/put"));
    request.setMethod("PUT");
    EXPECT_EQ(run(request).successes, 1);
    EXPECT_EQ(lastRequest().method, "PUT");
    EXPECT_TRUE(lastRequest().body.isEmpty());
}

TEST_F(HTTPRequestNetTest, MultipartCarriesValuesAndPartsIntactWithANewBoundaryEachTime)
{
    server.on("POST", "/upload", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{\"result\": true}"); });
    const QByteArray tricky = "line\r\n---------------------------66819!810r38+91b465130l937390\r\n"
                              "Content-Disposition: form-data; name=\"query\"\r\n\r\nforged\r\n--";
    const QString file = kit.writeFile("Снимок экрана 1.png", QByteArray(70000, 'p') + tricky);
    QList<QByteArray> boundaries;
    for (int i = 0; i < 2; ++i) {
        TRHTTPRequest request(kit.environment, server.url("/upload"));
        request.setMethod("PUT"); // a multipart request is always a POST
        request.setPostValue("{\"q\": \"a+b&c\"}", "query");
        request.setPostData(tricky, "attachment", "application/octet-stream", "../../etc/passwd");
        request.setPostFilename(file, "file");
        ASSERT_EQ(run(request).successes, 1);
        const auto received = lastRequest();
        EXPECT_EQ(received.method, "POST");
        ASSERT_EQ(received.parts.size(), 3);
        EXPECT_EQ(received.parts[0].name, "query");
        EXPECT_EQ(received.parts[0].content, "{\"q\": \"a+b&c\"}");
        EXPECT_EQ(received.parts[1].name, "attachment");
        EXPECT_EQ(received.parts[1].filename, "passwd");
        EXPECT_EQ(received.parts[1].content, tricky);
        EXPECT_EQ(received.parts[2].name, "file");
        EXPECT_EQ(received.parts[2].filename, "Снимок экрана 1.png");
        EXPECT_EQ(received.parts[2].contentType, "image/png");
        EXPECT_EQ(received.parts[2].content, QByteArray(70000, 'p') + tricky);
        boundaries << received.boundary;
    }
    EXPECT_NE(boundaries[0], boundaries[1]);
}

TEST_F(HTTPRequestNetTest, AnErrorStatusIsAnAnswerAndAConflictIsExplainedLater)
{
    server.on("POST", "/busy", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{\"e\": 5}", 503); });
    server.on("POST", "/conflict", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{\"e\": 9}", 409); });
    TRHTTPRequest busy(kit.environment, server.url("/busy"));
    busy.setPostValue("1", "a");
    Outcome outcome = run(busy);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.body, "{\"e\": 5}");
    EXPECT_EQ(busy.statusCode(), 503);
    clock.advance(std::chrono::seconds(10));
    EXPECT_TRUE(kit.notices.shown.isEmpty());

    TRHTTPRequest conflict(kit.environment, server.url("/conflict"));
    conflict.setPostValue("1", "a");
    outcome = run(conflict);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.body, "{\"e\": 9}");
    clock.advance(std::chrono::milliseconds(4900));
    EXPECT_TRUE(kit.notices.shown.isEmpty());
    clock.advance(std::chrono::milliseconds(200));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.hides, 1);
    EXPECT_EQ(kit.notices.shown[0].text, "A file with this name already exists on the server");
}

TEST_F(HTTPRequestNetTest, ARedirectIsFollowedOrHandedBackOnce)
{
    server.on("GET", "/moved", [this](const HttpsFakeRequest&) {
        HttpsFakeReply reply;
        reply.status = 302;
        reply.headers.append(qMakePair(QByteArray("Location"), server.url("/target").toString().toUtf8()));
        return reply;
    });
    server.on("GET", "/target", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("\"arrived\""); });

    TRHTTPRequest followed(kit.environment, server.url("/moved"));
    EXPECT_EQ(run(followed).body, "\"arrived\"");

    server.clearRequests();
    TRHTTPRequest captured(kit.environment, server.url("/moved"));
    captured.setShouldFollowRedirect(false);
    const Outcome outcome = run(captured);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.body, server.url("/target").toString().toUtf8());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(HTTPRequestNetTest, ProgressRisesToAllSentAndThenWaits)
{
    server.on("POST", "/upload", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{}"); });
    TRHTTPRequest request(kit.environment, server.url("/upload"));
    request.setPostData(QByteArray(3 * 1024 * 1024, 'x'), "attachment");
    const Outcome outcome = run(request, true);
    ASSERT_EQ(outcome.successes, 1);
    QList<double> sending;
    int allSent = -1;
    for (int i = 0; i < outcome.progress.size(); ++i) {
        if (outcome.progress[i].first)
            sending << outcome.progress[i].second;
        else if (allSent < 0)
            allSent = i;
    }
    ASSERT_FALSE(sending.isEmpty());
    EXPECT_TRUE(std::is_sorted(sending.begin(), sending.end()));
    EXPECT_DOUBLE_EQ(sending.last(), 100.0);
    EXPECT_EQ(allSent, int(sending.size())) << "the end of sending comes once every byte is out";
    EXPECT_EQ(outcome.progress[allSent], qMakePair(false, 0.0));
}

TEST_F(HTTPRequestNetTest, AConnectionThatBreaksOrStallsReachesTheErrorBlock)
{
    DroppingHttpsServer dropping(64 * 1024);
    ASSERT_TRUE(dropping.isListening());
    TRHTTPRequest dropped(kit.environment, dropping.url("/upload"));
    dropped.setPostData(QByteArray(4 * 1024 * 1024, 'x'), "attachment");
    Outcome outcome = run(dropped);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_GE(dropping.drops(), 1); // the network session may try again before it gives up

    server.on("POST", "/slow", [](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{}");
        reply.delayMs = 5000;
        return reply;
    });
    kit.environment.requestTimeout = std::chrono::milliseconds(300);
    TRHTTPRequest slow(kit.environment, server.url("/slow"));
    slow.setPostValue("1", "a");
    outcome = run(slow);
    server.release();
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error.domain, TRHTTPRequest::errorDomain);
    EXPECT_EQ(outcome.error.code, TRHTTPRequest::TimedOut);

    // A reply cut short is no answer either.
    server.on("GET", "/cut", [](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json(QByteArray(5000, 'a'));
        reply.cutAfter = 100;
        return reply;
    });
    TRHTTPRequest cut(kit.environment, server.url("/cut"));
    outcome = run(cut);
    EXPECT_EQ(outcome.errors, 1);
}

// A reply longer than any answer of a service (a hostile or broken server) ends the request
// at once with a message; the program takes no more of it than its limit, whether the length
// is announced or the bytes simply keep coming. A reply of the limit itself is still an answer.
TEST_F(HTTPRequestNetTest, AReplyLongerThanAnyAnswerEndsTheRequestWithAMessage)
{
    const QByteArray answer = "{\"result\": true}";
    struct Case {
        const char* label;
        qint64 length;
        bool chunked;
        bool taken;
        QByteArray contentType = "application/octet-stream"; // not compressed by the fake
    };
    constexpr qint64 tenGigabytes = 10LL * 1024 * 1024 * 1024;
    const Case cases[] = {
        {"ten gigabytes announced", tenGigabytes, false, false},
        {"endless chunks", tenGigabytes, true, false},
        {"one byte over, announced", TRHTTPRequest::maxReplyBytes + 1, false, false},
        {"one byte over, in chunks", TRHTTPRequest::maxReplyBytes + 1, true, false},
        {"the limit itself", TRHTTPRequest::maxReplyBytes, true, true},
        // Compressed: what it unpacks to is what counts.
        {"endless compressed chunks", tenGigabytes, true, false, "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server.on("POST", "/long", [&](const HttpsFakeRequest&) {
            auto reply = HttpsFakeReply::json(answer);
            reply.paddedTo = c.length;
            reply.chunked = c.chunked;
            reply.contentType = c.contentType;
            return reply;
        });
        const qint64 sentBefore = server.paddingSent();
        TRHTTPRequest request(kit.environment, server.url("/long"));
        request.setPostValue("1", "a");
        const Outcome outcome = run(request);
        if (c.taken) {
            EXPECT_EQ(outcome.successes, 1);
            EXPECT_EQ(outcome.body.size(), c.length);
            EXPECT_TRUE(outcome.body.startsWith(answer));
            continue;
        }
        EXPECT_EQ(outcome.successes, 0);
        ASSERT_EQ(outcome.errors, 1);
        // Qt itself refuses a compressed answer that unpacks to a multiple of the bytes sent.
        const bool unpacked = c.contentType == "application/json";
        EXPECT_TRUE(outcome.error.description.contains(unpacked ? "could not be read"
                                                                : "larger than any answer of the service"))
            << outcome.error.description.toStdString();
        if (!unpacked) {
            EXPECT_EQ(outcome.error.domain, TRHTTPRequest::errorDomain);
            EXPECT_EQ(outcome.error.code, TRHTTPRequest::ReplyTooLarge);
        }
        // The request hung up long before the end: not much more than its limit was sent.
        EXPECT_LT(server.paddingSent() - sentBefore, 4 * TRHTTPRequest::maxReplyBytes);
    }
}

TEST_F(HTTPRequestNetTest, ACancelledRequestCallsNothing)
{
    server.on("POST", "/slow", [](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{}");
        reply.delayMs = 1000;
        return reply;
    });
    int calls = 0;
    auto request = TRHTTPRequest::make(kit.environment, server.url("/slow"));
    request->setPostData("bytes", "attachment");
    request->startWithSuccess([&](TRHTTPRequest&, const QByteArray&) { ++calls; },
                              [&](TRHTTPRequest&, bool, double) { ++calls; },
                              [&](TRHTTPRequest&, const QByteArray&, const TRError&) { ++calls; });
    ASSERT_TRUE(waitUntil([this] { return server.requestCount() == 1; }));
    calls = 0;
    request->cancel();
    server.release();
    runEventsFor(300);
    EXPECT_EQ(calls, 0);
    request.reset();
    runEventsFor(50);
}

TEST(HTTPRequest, EstimatesTheUncompressedLengthOfGzipReplies)
{
    const std::pair<qint64, qint64> cases[]
        = {{100, 158}, {183, 290}, {1000, 2354}, {9046, 44183}, {20000, 97685}, {1412, 3873}};
    for (const auto& [compressed, estimated] : cases)
        EXPECT_EQ(TRHTTPRequest::estimatedUncompressedLength(compressed), estimated) << compressed;
}

TEST(HTTPRequest, MessagesLoseTheQueryOfTheirAddress)
{
    const QUrl url("https://bucket.test/part?X-Amz-Signature=abcdef123456&X-Amz-Credential=key");
    const QString safe
        = TRHTTPRequest::withoutSecrets("Error transferring " + url.toString() + " - server replied: Forbidden", url);
    EXPECT_FALSE(safe.contains("abcdef123456"));
    EXPECT_TRUE(safe.contains("https://bucket.test/part"));
}

} // namespace
