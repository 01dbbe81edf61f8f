// Amazon's own error documents, which radosgw does not give, from an HTTPS fake behind the
// SOCKS relay: region and signature corrections of the account, and their bounds.
#include "foundation/TREndpoints.h"
#include "foundation/TRNotificationCenter.h"
#include "support/EventWaits.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/s3/S3BucketList.h"
#include "upload/services/s3/TRUploadS3Handler.h"

#include <QNetworkProxy>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

QByteArray errorDocument(const QString& code, const QString& message, const QString& extra = {})
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>%1</Code><Message>%2</Message>%3"
                          "<RequestId>4442587FB7D0A2F9</RequestId></Error>")
        .arg(code, message, extra)
        .toUtf8();
}

HttpsFakeReply xml(const QByteArray& body, int status)
{
    HttpsFakeReply reply = HttpsFakeReply::json(body, status);
    reply.contentType = "application/xml";
    return reply;
}

class S3Corrections : public ::testing::Test {
protected:
    void SetUp() override
    {
        proxy = std::make_unique<FaultProxy>(QMap<quint16, quint16>{{443, fake.port()}});
        kit.network.setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxy->port()));
        kit.pointAt({{TREndpoints::amazonS3, QUrl(QStringLiteral("https://s3.localhost"))}});
        account = kit.settings->accounts()->s3();
        account->setAccessKey(QStringLiteral("AKIDEXAMPLE"));
        account->setSecretKey(QStringLiteral("fake-secret-key"));
        account->setBucket(QStringLiteral("b"));
        account->setUseSSL(true);
        account->setSignatureVersion(TRS3Account::SignatureV4);
        account->setBucketRegion(QStringLiteral("us-west-1"));
        account->setIsNull(false);
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        kit.notificationCenter.addObserver(QStringLiteral("update s3"), &owner,
                                           [this](const QString&, const QObject*, const QVariantMap&) { ++updates; });
        pipeline = kit.makePipeline();
    }
    void TearDown() override { kit.notificationCenter.removeObserver(&owner); }
    void run()
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
            TRUploadObject::initWithFilepath(kit.writeFile("shot.png", "png bytes"), kit.objects),
            pipeline->environment(), pipeline->links());
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        ASSERT_TRUE(waitUntil([this] { return pipeline->manager().getQueue().empty(); }, 30000));
        runEventsFor(700);
    }
    QStringList hosts() const
    {
        QStringList seen;
        for (const auto& request : fake.requests())
            seen << QString::fromUtf8(request.header("Host"));
        return seen;
    }

    UploadTestKit kit;
    HttpsFake fake;
    std::unique_ptr<FaultProxy> proxy;
    std::shared_ptr<TRS3Account> account;
    std::unique_ptr<TRUploadPipeline> pipeline;
    int updates = 0;
    QObject owner;
};

TEST_F(S3Corrections, TheExpectedRegionIsStoredAndTheUploadGoesThere)
{
    fake.on("PUT", "/b/shot.png", [](const HttpsFakeRequest& request) {
        if (request.header("Host") == "s3-eu-west-1.localhost")
            return xml({}, 200);
        return xml(errorDocument("AuthorizationHeaderMalformed",
                                 "The authorization header is malformed; the region 'us-west-1' is wrong; expecting "
                                 "'eu-west-1'",
                                 "<Region>eu-west-1</Region>"),
                   400);
    });
    run();
    EXPECT_EQ(hosts(), (QStringList{"s3-us-west-1.localhost", "s3-eu-west-1.localhost"}))
        << kit.notices.shown.value(0).text.toStdString();
    EXPECT_EQ(account->bucketRegion(), QStringLiteral("eu-west-1"));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(kit.copied, QStringList{"https://s3-eu-west-1.localhost/b/shot.png"});
}

TEST_F(S3Corrections, ARegionOutsideTheTableEndsAfterOneCorrectionInsteadOfLooping)
{
    // Path style sends eu-north-1 to eu-west-3, which names eu-north-1 again.
    fake.on("PUT", "/b/shot.png", [](const HttpsFakeRequest&) {
        return xml(errorDocument("AuthorizationHeaderMalformed",
                                 "The authorization header is malformed; the region 'eu-west-3' is wrong; expecting "
                                 "'eu-north-1'"),
                   400);
    });
    run();
    EXPECT_EQ(fake.requestCount(), 2);
    EXPECT_EQ(account->bucketRegion(), QStringLiteral("eu-north-1"));
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_EQ(kit.notices.count("text"), 1);
}

TEST_F(S3Corrections, TheRegionWalkStopsAtTheEndOfTheTable)
{
    account->setSignatureVersion(TRS3Account::SignatureV2);
    fake.on("PUT", "/shot.png", [](const HttpsFakeRequest&) {
        return xml(errorDocument("PermanentRedirect",
                                 "The bucket you are attempting to access must be addressed using the specified "
                                 "endpoint. Please send all future requests to this endpoint.",
                                 "<Bucket>b</Bucket><Endpoint>b.s3.localhost</Endpoint>"),
                   301);
    });
    run();
    EXPECT_LE(fake.requestCount(), 17);
    EXPECT_GE(fake.requestCount(), 15);
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_EQ(kit.notices.count("text"), 1);
}

TEST_F(S3Corrections, AStrangeRegionTextIsNotTaken)
{
    fake.on("PUT", "/b/shot.png", [](const HttpsFakeRequest&) {
        return xml(errorDocument("AuthorizationHeaderMalformed",
                                 "The authorization header is malformed; the region 'us-west-1' is wrong; expecting "
                                 "'evil.example.com/x'"),
                   400);
    });
    run();
    EXPECT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(account->bucketRegion(), QStringLiteral("us-west-1"));
    EXPECT_EQ(updates, 0);
}

TEST_F(S3Corrections, ADemandForVersionFourSwitchesTheAccountAndSendsAgain)
{
    account->setSignatureVersion(TRS3Account::SignatureV2);
    fake.on("PUT", "/shot.png", [](const HttpsFakeRequest& request) {
        if (request.header("Authorization").startsWith("AWS4-HMAC-SHA256 "))
            return xml({}, 200);
        return xml(errorDocument("InvalidRequest",
                                 "The authorization mechanism you have provided is not supported. Please use "
                                 "AWS4-HMAC-SHA256."),
                   400);
    });
    fake.on("PUT", "/b/shot.png", [](const HttpsFakeRequest&) { return xml({}, 200); });
    run();
    EXPECT_EQ(account->signatureVersion(), TRS3Account::SignatureV4);
    EXPECT_EQ(fake.requestCount(), 2);
    EXPECT_EQ(kit.copied.size(), 1);
}

TEST_F(S3Corrections, OnlyA2xxAnswerIsASuccess)
{
    fake.on("PUT", "/b/shot.png", [](const HttpsFakeRequest&) { return xml({}, 500); });
    run();
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_EQ(kit.notices.count("text"), 1);
}

TEST_F(S3Corrections, TheBucketListNeedsA2xxAnswer)
{
    const QByteArray listing = "<?xml version=\"1.0\"?><ListAllMyBucketsResult><Owner><ID>o</ID><Name>owner</Name>"
                               "</Owner><Buckets><Bucket><Name>one</Name><CreationDate>2024-01-01T00:00:00.000Z"
                               "</CreationDate></Bucket><Bucket><Name>two</Name></Bucket></Buckets>"
                               "</ListAllMyBucketsResult>";
    struct Outcome {
        std::optional<QList<QVariantMap>> buckets;
        std::optional<QByteArray> data;
        std::optional<TRError> error;
        bool failed = false;
    };
    const auto list = [&](int status, const QByteArray& body) {
        fake.on("GET", "/", [status, body](const HttpsFakeRequest&) { return xml(body, status); });
        Outcome outcome;
        bool done = false;
        S3BucketList lister(
            pipeline->environment(),
            [&](S3BucketList&, const QList<QVariantMap>& buckets) {
                outcome.buckets = buckets;
                done = true;
            },
            [&](S3BucketList&, const std::optional<QByteArray>& data, const std::optional<TRError>& error) {
                outcome.failed = true;
                outcome.data = data;
                outcome.error = error;
                done = true;
            });
        lister.start();
        waitUntil([&] { return done; }, 10000);
        return outcome;
    };
    const Outcome ok = list(200, listing);
    ASSERT_TRUE(ok.buckets);
    ASSERT_EQ(ok.buckets->size(), 2);
    EXPECT_EQ(ok.buckets->at(0).value("Name"), "one");
    EXPECT_EQ(ok.buckets->at(0).value("CreationDate"), "2024-01-01T00:00:00.000Z");
    EXPECT_FALSE(ok.buckets->at(1).contains("CreationDate"));

    const Outcome refused = list(
        403, errorDocument("InvalidAccessKeyId", "The AWS Access Key Id you provided does not exist in our records."));
    EXPECT_TRUE(refused.failed) << "an error document became a list";
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, 403);

    int stops = 0;
    kit.notificationCenter.addObserver(QStringLiteral("Stop loading animation"), &owner,
                                       [&](const QString&, const QObject*, const QVariantMap&) { ++stops; });
    const Outcome mismatch = list(403, errorDocument("SignatureDoesNotMatch",
                                                     "The request signature we calculated does not match the "
                                                     "signature you provided. Check your key and signing method."));
    EXPECT_TRUE(mismatch.failed);
    EXPECT_FALSE(mismatch.data);
    EXPECT_FALSE(mismatch.error);
    EXPECT_EQ(stops, 1);

    const Outcome broken = list(200, "not xml <<");
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->domain, "TRXMLDeserialize");
    EXPECT_EQ(broken.error->code, 176);

    const auto request = fake.requests().last();
    EXPECT_TRUE(request.header("Authorization").startsWith("AWS AKIDEXAMPLE:"));
    EXPECT_FALSE(request.header("x-amz-date").isEmpty());
}

} // namespace

} // namespace tavrilen::test
