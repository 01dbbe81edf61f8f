// The S3 upload against radosgw, which checks signatures of version 2 and 4, path and virtual
// host style, and access rights.
#include "S3TestServer.h"
#include "foundation/TRAnalytics.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/ServerFolder.h"
#include "upload/services/s3/TRUploadS3Handler.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

QByteArray s3Bytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 4099 + i / 313) & 0xFF);
    return data;
}

class S3Upload : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        server = S3TestServer::make(kit, &why);
        if (!server)
            GTEST_SKIP() << why.toStdString();
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        kit.environment.analytics = &analytics;
        kit.environment.reopenEditor = [this] { ++editorsReopened; };
        kit.environment.reopenVideoViewer = [this](const QString& path) { viewersReopened << path; };
        pipeline = kit.makePipeline();
    }
    void run(const std::shared_ptr<TRUploadObject>& object)
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
            object, pipeline->environment(), pipeline->links());
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        ASSERT_TRUE(waitUntil([this] { return pipeline->manager().getQueue().empty(); }, 30000));
        runEventsFor(700);
    }

    UploadTestKit kit;
    QStringList events;
    const TRAnalytics analytics{[this](const QString& category, const QString& action, const QString& label) {
        events << category + "/" + action + "/" + label;
    }};
    int editorsReopened = 0;
    QStringList viewersReopened;
    std::unique_ptr<S3TestServer> server;
    std::unique_ptr<TRUploadPipeline> pipeline;
};

TEST_F(S3Upload, EverySigningAndAddressingStoresTheBytesPubliclyReadable)
{
    struct Case {
        const char* name;
        bool useSSL;
        bool v4;
        QString expectedHost; // the link's host
    };
    const Case cases[] = {
        {"v4 path style over https", true, true, "s3.localhost"},
        {"v2 virtual host over https", true, false, ""},
        {"v4 virtual host over http", false, true, ""},
        {"v2 virtual host over http", false, false, ""},
    };
    const QString bucket = server->makeBucket("shots");
    ASSERT_FALSE(bucket.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->configure(bucket, c.useSSL, c.v4);
        kit.settings->accounts()->s3()->setDir(QStringLiteral("/folder with space/ünï"));
        kit.copied.clear();
        const QByteArray content = s3Bytes(700 * 1024 + 3);
        const QString path = kit.writeFile(QStringLiteral("Снимок %1.png").arg(c.useSSL), content);
        run(TRUploadObject::initWithFilepath(path, kit.objects));
        const QString key = QStringLiteral("folder%20with%20space/%C3%BCn%C3%AF/Snimok_%1.png").arg(c.useSSL);
        const auto stored = server->object(bucket, key);
        ASSERT_TRUE(stored) << "not stored under " << key.toStdString();
        EXPECT_EQ(QCryptographicHash::hash(*stored, QCryptographicHash::Sha256),
                  QCryptographicHash::hash(content, QCryptographicHash::Sha256));
        ASSERT_EQ(kit.copied.size(), 1);
        const QUrl link(kit.copied[0]);
        const QString host = c.expectedHost.isEmpty() ? bucket + QStringLiteral(".s3.localhost") : c.expectedHost;
        EXPECT_EQ(link.host(), host);
        EXPECT_EQ(link.scheme(), c.useSSL ? "https" : "http");
        QByteArray body;
        EXPECT_EQ(server->anonymousGet(link, &body), 200)
            << "the object is not public: " << link.toString().toStdString();
        EXPECT_EQ(body.size(), content.size());
    }
}

TEST_F(S3Upload, ABucketWithDotsKeepsHttpsByGoingPathStyle)
{
    const QString bucket = server->makeBucket("dotted.shots");
    ASSERT_FALSE(bucket.isEmpty());
    server->configure(bucket, true, false);
    run(TRUploadObject::initWithFilepath(kit.writeFile("dotted.txt", "dots"), kit.objects));
    ASSERT_EQ(kit.copied.size(), 1);
    EXPECT_EQ(events, QStringList{"Uploads/S3/txt"}) << "the usage event of the upload";
    EXPECT_EQ(kit.copied[0], QStringLiteral("https://s3.localhost/%1/dotted.txt").arg(bucket));
    EXPECT_EQ(server->object(bucket, "dotted.txt"), QByteArray("dots"));
}

TEST_F(S3Upload, AWrongSecretOrAMissingBucketIsShownAndNothingIsStored)
{
    const QString bucket = server->makeBucket("refused");
    for (const bool v4 : {false, true}) {
        SCOPED_TRACE(v4 ? "v4" : "v2");
        server->configure(bucket, true, v4);
        kit.settings->accounts()->s3()->setSecretKey(QStringLiteral("not-the-secret-key-of-this-user"));
        kit.notices.shown.clear();
        // From the editor (or the viewer): it comes back for the user to fix the account and try
        // again.
        const auto item = TRUploadObject::initWithFilepath(kit.writeFile(v4 ? "refused.mp4" : "refused.txt", "no"),
                                                           kit.objects);
        if (v4)
            item->setFromVideoEditor(true);
        else
            item->setFromImageEditor(true);
        const int reopened = editorsReopened;
        viewersReopened.clear();
        run(item);
        ASSERT_EQ(kit.notices.count("text"), 1);
        EXPECT_TRUE(kit.notices.shown.last().text.contains("check your AWS S3 credentials"))
            << kit.notices.shown.last().text.toStdString();
        EXPECT_TRUE(kit.notices.shown.last().opensAccounts) << "a click opens the S3 page";
        EXPECT_EQ(editorsReopened, reopened + (v4 ? 0 : 1));
        EXPECT_EQ(viewersReopened, v4 ? QStringList{item->filepath()} : QStringList());
        EXPECT_TRUE(server->keys(bucket).isEmpty());
        EXPECT_TRUE(kit.copied.isEmpty());
    }
    server->configure(QStringLiteral("no-such-bucket-here"), true, true);
    kit.notices.shown.clear();
    run(TRUploadObject::initWithFilepath(kit.writeFile("lost.txt", "no"), kit.objects));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_TRUE(kit.notices.shown.last().opensAccounts);
    EXPECT_EQ(events, QStringList()) << "no upload, no usage event";
    EXPECT_EQ(kit.notices.count("success"), 0);
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST(S3UploadAccount, AnIncompleteAccountSaysSoWithAClickToItsPageAndBringsTheEditorBack)
{
    UploadTestKit kit;
    int reopened = 0;
    kit.environment.reopenEditor = [&reopened] { ++reopened; };
    auto pipeline = kit.makePipeline();
    const auto item = TRUploadObject::initWithFilepath(kit.writeFile("nowhere.png", "png"), kit.objects);
    item->setFromImageEditor(true);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
        item, pipeline->environment(), pipeline->links());
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    ASSERT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "S3 bucket is empty, or wrong S3 Keys\nClick to set up preferences");
    EXPECT_TRUE(kit.notices.shown[0].opensAccounts);
    EXPECT_EQ(reopened, 1);
}

TEST_F(S3Upload, ABaseURLMakesTheLinkWithoutTheFolder)
{
    const QString bucket = server->makeBucket("based");
    server->configure(bucket, true, true);
    auto account = kit.settings->accounts()->s3();
    account->setDir(QStringLiteral("deep/er"));
    account->setBaseURL(QStringLiteral("https://cdn.example.com/all/"));
    run(TRUploadObject::initWithFilepath(kit.writeFile("cdn shot.png", s3Bytes(100)), kit.objects));
    EXPECT_EQ(kit.copied, QStringList{QStringLiteral("https://cdn.example.com/all/cdn_shot.png")});
    EXPECT_TRUE(server->object(bucket, "deep/er/cdn_shot.png"));
}

TEST_F(S3Upload, AnIncompleteAccountSendsNothingAndSaysWhatIsMissing)
{
    server->configure(QString(), true, true);
    run(TRUploadObject::initWithFilepath(kit.writeFile("x.txt", "x"), kit.objects));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_TRUE(kit.notices.shown.last().text.contains("S3 bucket is empty"))
        << kit.notices.shown.last().text.toStdString();
    EXPECT_EQ(server->proxy().connections(), 0);
}

} // namespace

} // namespace tavrilen::test
