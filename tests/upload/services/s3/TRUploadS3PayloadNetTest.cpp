// What the S3 upload puts on the wire for its body, seen by an HTTPS fake behind the SOCKS
// relay: version 4 over TLS leaves the body unsigned (TLS guards it), version 2 signs its
// SHA-256; either way the body arrives whole, and an answer's error document is read.
#include "foundation/TREndpoints.h"
#include "support/EventWaits.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/s3/TRUploadS3Handler.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <cstdint>

namespace tavrilen::test {

namespace s3_payload_test {

QByteArray bytesOf(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    // Unsigned: past 16 MiB the product no longer fits an int.
    for (std::uint32_t i = 0; i < std::uint32_t(size); ++i)
        data[qsizetype(i)] = char((i * 131 + i / 977) & 0xFF);
    return data;
}

class S3Payload : public ::testing::Test {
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
        account->setBucketRegion(QStringLiteral("us-east-1"));
        account->setIsNull(false);
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void run(const QString& name, const QByteArray& content)
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
            TRUploadObject::initWithFilepath(kit.writeFile(name, content), kit.objects), pipeline->environment(),
            pipeline->links());
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        ASSERT_TRUE(waitUntil([this] { return pipeline->manager().getQueue().empty(); }, 30000));
        runEventsFor(700);
    }

    UploadTestKit kit;
    HttpsFake fake;
    std::unique_ptr<FaultProxy> proxy;
    std::shared_ptr<TRS3Account> account;
    std::unique_ptr<TRUploadPipeline> pipeline;
};

TEST_F(S3Payload, VersionFourOverTLSSendsTheBodyUnsignedAndVersionTwoSignsItsHash)
{
    struct Case {
        const char* name;
        TRS3Account::Signature version;
        QString path; // where the style of the version sends the object
        bool unsignedPayload;
    };
    const Case cases[] = {
        {"version 4, path style over https", TRS3Account::SignatureV4, "/b/v4.bin", true},
        {"version 2, virtual host over https", TRS3Account::SignatureV2, "/v2.bin", false},
    };
    const QByteArray content = bytesOf(3 * 1024 * 1024 + 11);
    const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        kit.copied.clear();
        account->setSignatureVersion(c.version);
        fake.on("PUT", c.path, [](const HttpsFakeRequest&) { return HttpsFakeReply::json({}, 200); });
        run(QFileInfo(c.path).fileName(), content);
        ASSERT_EQ(fake.requestCount(), 1);
        const HttpsFakeRequest request = fake.requests().first();
        EXPECT_EQ(request.header("x-amz-content-sha256"), c.unsignedPayload ? QByteArray("UNSIGNED-PAYLOAD") : hash);
        EXPECT_EQ(request.header("Content-Length"), QByteArray::number(content.size()));
        EXPECT_EQ(QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toHex(), hash)
            << "the body arrived with " << request.body.size() << " bytes";
        if (c.version == TRS3Account::SignatureV4) {
            EXPECT_TRUE(request.header("Authorization").contains("SignedHeaders=content-type;host;x-amz-acl;"
                                                                 "x-amz-content-sha256;x-amz-date,"))
                << request.header("Authorization").toStdString();
        }
        EXPECT_EQ(kit.copied.size(), 1);
    }
}

TEST_F(S3Payload, AnErrorDocumentAfterTheBodyIsReadAndShown)
{
    account->setSignatureVersion(TRS3Account::SignatureV4);
    fake.on("PUT", "/b/refused.bin", [](const HttpsFakeRequest&) {
        HttpsFakeReply reply = HttpsFakeReply::json(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>InvalidAccessKeyId</Code><Message>The AWS Access "
            "Key Id you provided does not exist in our records.</Message></Error>",
            403);
        reply.contentType = "application/xml";
        return reply;
    });
    run(QStringLiteral("refused.bin"), bytesOf(600 * 1024));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_TRUE(kit.notices.shown.last().text.contains("wrong Secret Access Key"))
        << kit.notices.shown.last().text.toStdString();
    EXPECT_TRUE(kit.copied.isEmpty());
}

} // namespace s3_payload_test

} // namespace tavrilen::test
