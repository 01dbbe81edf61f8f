// Uploads to a Slack channel against the fake service, through the program's HTTPS request:
// the exact fields of the one-request upload, the parts of a large one, retries after a dropped
// connection, a refused confirm, cancel, and uploads that wait for a sign-in.
#include "ZemlaTestKit.h"

#include "settings/TRAccountsSettingItem.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRUploadZemlaMultipart.h"
#include "teamsharing/TRZemlaSimpleUpload.h"
#include "teamsharing/TRZemlaUploader.h"

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;
using namespace std::chrono_literals;

const FakeZemla::Team team{"T1", "Acme", "ada", "U1", "ada@acme.example", "Ada L", {}};

QByteArray bytesOf(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

std::shared_ptr<TRZemlaUploadItem> itemOf(QByteArray data)
{
    auto item = std::make_shared<TRZemlaUploadItem>();
    item->data = std::move(data);
    item->filename = QStringLiteral("Shot.png");
    item->mime = QStringLiteral("image/png");
    item->title = QStringLiteral("Shot.png");
    item->extension = QStringLiteral("png");
    item->isImage = true;
    return item;
}

TRSlackChannel channelOf(const QString& id)
{
    TRSlackChannel channel;
    channel.ID = id;
    channel.name = QStringLiteral("general");
    return channel;
}

class TeamUploadTest : public ::testing::Test {
protected:
    struct Done {
        QString fileId, teamId, channelId, link;
    };

    std::shared_ptr<TRZemlaUploadBase> send(std::shared_ptr<TRZemlaUploadItem> item,
                                            std::optional<TRSlackChannel> channel = channelOf("C9"))
    {
        return TRZemlaUploader::uploadObject(*kit.queue, kit.environment, item, channel, account,
                                             [this](const QString& file, const QString& teamId, const QString& channelId,
                                                    const QString& link) { done.append({file, teamId, channelId, link}); });
    }
    bool queueEmpties() { return kit.waitFor([&] { return kit.queue->count() == 0; }, 60000); }
    void TearDown() override { EXPECT_EQ(kit.zemla.problems(), QStringList()); }

    ZemlaTestKit kit;
    std::shared_ptr<TRSlackAccount> account = kit.addAccount(team, true);
    QList<Done> done;
};

TEST_F(TeamUploadTest, AnItemJustUnderTenMebibytesGoesUpInOneRequestWithExactlyTheFieldsOfTheForm)
{
    const QByteArray data = bytesOf(10485759);
    send(itemOf(data));
    ASSERT_TRUE(queueEmpties());
    ASSERT_EQ(kit.zemla.uploads().size(), 1);
    EXPECT_TRUE(kit.zemla.multiparts().isEmpty());
    const FakeZemla::Upload upload = kit.zemla.uploads()[0];
    const QMap<QString, QString> expected{{"size", "10485759"},
                                          {"show_links", "false"},
                                          {"title", "Shot.png.png"},
                                          {"mimetype", "image/png"},
                                          {"destinations", "{\"slack\":[\"C9\"]}"},
                                          {"service", "Zemla keychain : Slack"},
                                          {"token", FakeZemla::tokenFor("T1")}};
    EXPECT_EQ(upload.fields, expected);
    EXPECT_TRUE(upload.file == data) << "the service holds other bytes";
    EXPECT_TRUE(upload.preview == data) << "without a preview the whole item is the preview";
    EXPECT_EQ(upload.fileName, "Shot.png");
    EXPECT_EQ(upload.fileType, "image/png");
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].fileId, "F1");
    EXPECT_EQ(done[0].teamId, "T1");
    EXPECT_EQ(done[0].channelId, "C9");
    EXPECT_EQ(done[0].link, "slack://file?id=F1");
    ASSERT_EQ(kit.outlets.finished.size(), 1);
    EXPECT_EQ(kit.outlets.finished[0].pageLink, kit.server.url("/site/file/F1"));
    EXPECT_EQ(kit.events, QStringList({"Uploads/Tavrilen complex/png"}));
}

TEST_F(TeamUploadTest, TheOptionalFieldsFollowTheItem)
{
    struct Case {
        const char* name;
        std::function<void(TRZemlaUploadItem&)> change;
        std::optional<TRSlackChannel> channel;
        QMap<QString, QString> extra;
        QStringList absent;
    };
    const QList<Case> cases{
        {"to the team's cloud", [](TRZemlaUploadItem& item) { item.toCloud = true; }, channelOf("C9"),
         {{"destinations", "{\"slack\":[\"T1\"]}"}}, {}},
        {"public, with links, comment and re-snap",
         [](TRZemlaUploadItem& item) {
             item.isPublicUpload = true;
             item.attachLinks = true;
             item.comments = "look & see";
             item.originalId = "orig-1";
         },
         channelOf("C9"),
         {{"is_public", "true"}, {"show_links", "true"}, {"comment", "look & see"}, {"resnapId", "orig-1"}},
         {}},
        {"no channel", [](TRZemlaUploadItem&) {}, std::nullopt, {}, {"destinations", "is_public", "comment"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemOf("small-image-bytes");
        item->previewData = "preview";
        c.change(*item);
        const int before = int(kit.zemla.uploads().size());
        send(item, c.channel);
        ASSERT_TRUE(queueEmpties());
        ASSERT_EQ(kit.zemla.uploads().size(), before + 1);
        const FakeZemla::Upload upload = kit.zemla.uploads().last();
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            EXPECT_EQ(upload.fields.value(it.key()), it.value()) << it.key().toStdString();
        for (const QString& field : c.absent)
            EXPECT_FALSE(upload.fields.contains(field)) << field.toStdString();
        EXPECT_EQ(upload.preview, "preview");
    }
}

TEST_F(TeamUploadTest, ALargeItemGoesUpInThreePartsNumberedFromZeroThenIsConfirmed)
{
    const QByteArray data = bytesOf(24000001);
    auto upload = send(itemOf(data));
    ASSERT_NE(dynamic_cast<TRUploadZemlaMultipart*>(upload.get()), nullptr);
    ASSERT_TRUE(queueEmpties());
    ASSERT_EQ(kit.zemla.multiparts().size(), 1);
    const FakeZemla::Multipart multipart = kit.zemla.multiparts()[0];
    EXPECT_EQ(multipart.partNumbers, QList<int>({0, 1, 2}));
    EXPECT_EQ(multipart.parts.value(0).size(), 12000000);
    EXPECT_EQ(multipart.parts.value(1).size(), 12000000);
    EXPECT_EQ(multipart.parts.value(2).size(), 1);
    EXPECT_TRUE(multipart.bytes() == data) << "the service holds other bytes";
    EXPECT_TRUE(multipart.confirmed);
    EXPECT_FALSE(multipart.aborted);
    // The token goes once, encoded once; the parts and the confirm carry the upload id instead.
    EXPECT_TRUE(multipart.createBody.contains("token=xoxp-T1%2Btok%2Fen%3D1")) << multipart.createBody.toStdString();
    EXPECT_EQ(multipart.createFields.value("token"), FakeZemla::tokenFor("T1"));
    EXPECT_EQ(multipart.createFields.value("size"), "24000001");
    EXPECT_EQ(multipart.createFields.value("title"), "Shot.png.png");
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].fileId, "MFU1");
    ASSERT_EQ(kit.outlets.finished.size(), 1);
    EXPECT_EQ(kit.events, QStringList({"Uploads/Tavrilen complex/png"}));
}

// The service has the file: what follows is the user's after-upload settings' (the defaults
// copy the page's link and open the page and the post; "copy nothing" with both off leaves the
// clipboard alone and shows the notification), for both kinds of upload.
TEST_F(TeamUploadTest, AFinishedUploadCopiesOpensOrNotifiesAsTheAfterUploadSettingsSay)
{
    const QString page = kit.server.url("/site/file/F1").toString();
    send(itemOf(bytesOf(2000)));
    ASSERT_TRUE(queueEmpties());
    EXPECT_EQ(kit.outlets.afterUpload,
              QStringList({"copy " + page, "open " + page, "hide", "open slack://file?id=F1", "hide"}));
    EXPECT_TRUE(kit.outlets.finished.size() == 1 && kit.outlets.finished[0].pageLink.toString() == page);

    kit.outlets.afterUpload.clear();
    kit.settings->setAfterUploadCopyLink(0);
    kit.settings->setAfterUploadOpenBrowser(false);
    kit.settings->general()->setOpenInSlack(false);
    send(itemOf(bytesOf(2000)));
    ASSERT_TRUE(queueEmpties());
    const QString second = kit.server.url("/site/file/F2").toString();
    EXPECT_EQ(kit.outlets.afterUpload, QStringList({"notice #general (Acme)|" + second + "|slack://file?id=F2"}));

    kit.outlets.afterUpload.clear();
    auto item = itemOf(bytesOf(10485760));
    send(item);
    ASSERT_TRUE(queueEmpties());
    ASSERT_EQ(kit.zemla.multiparts().size(), 1);
    const QString large = kit.server.url("/site/file/" + kit.zemla.multiparts()[0].fileId).toString();
    EXPECT_EQ(kit.outlets.afterUpload, QStringList({"notice #general|" + large + "|"}));
    // The upload gave its item the conversation's and the team's tags.
    EXPECT_TRUE(item->tags.contains("Public channel") && item->tags.contains("general") && item->tags.contains("Acme"))
        << item->tags.join(", ").toStdString();
}

TEST_F(TeamUploadTest, AFileOnDiskGoesUpInPartsWithItsRealSize)
{
    const QByteArray data = bytesOf(12000005);
    const QString path = kit.home + "/movie.mp4";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    auto item = itemOf({});
    item->data.reset();
    item->filepath = path;
    item->mime = "video/mp4";
    send(item);
    ASSERT_TRUE(queueEmpties());
    ASSERT_EQ(kit.zemla.multiparts().size(), 1);
    EXPECT_EQ(kit.zemla.multiparts()[0].createFields.value("size"), "12000005");
    EXPECT_TRUE(kit.zemla.multiparts()[0].bytes() == data);
    ASSERT_EQ(kit.outlets.finished.size(), 1);
    EXPECT_EQ(kit.outlets.finished[0].filePath, path);
    EXPECT_EQ(kit.outlets.finished[0].mime, "video/mp4");
}

TEST_F(TeamUploadTest, ADroppedConnectionIsRetriedAfterFourThenSixteenSecondsAndTheUploadCompletes)
{
    kit.zemla.dropPart(1, 2);
    const QByteArray data = bytesOf(24000001);
    send(itemOf(data));
    const auto partsSent = [&] {
        return kit.zemla.multiparts().isEmpty() ? 0 : int(kit.zemla.multiparts()[0].partNumbers.size());
    };
    // Part 0, then part 1 whose answer is lost.
    ASSERT_TRUE(kit.waitFor([&] { return partsSent() == 2 && kit.clock.pendingCount() == 1; }, 60000));
    kit.clock.advance(3900ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(partsSent(), 2) << "retried before four seconds";
    kit.clock.advance(100ms);
    ASSERT_TRUE(kit.waitFor([&] { return partsSent() == 3 && kit.clock.pendingCount() == 1; }, 60000));
    kit.clock.advance(15900ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(partsSent(), 3) << "the second retry came before sixteen seconds";
    kit.clock.advance(100ms);
    ASSERT_TRUE(queueEmpties());
    const FakeZemla::Multipart multipart = kit.zemla.multiparts()[0];
    EXPECT_EQ(multipart.partNumbers, QList<int>({0, 1, 1, 1, 2}));
    EXPECT_TRUE(multipart.bytes() == data);
    EXPECT_TRUE(multipart.confirmed);
    EXPECT_EQ(done.size(), 1);
}

TEST_F(TeamUploadTest, AConfirmRefusedWithError500EndsTheUploadWithTheServicesMessageAndAbortsIt)
{
    kit.zemla.failConfirmWith500(true);
    send(itemOf(bytesOf(10485760)));
    ASSERT_TRUE(queueEmpties());
    ASSERT_EQ(kit.zemla.multiparts().size(), 1);
    EXPECT_FALSE(kit.zemla.multiparts()[0].confirmed);
    EXPECT_TRUE(kit.zemla.multiparts()[0].aborted);
    ASSERT_EQ(kit.outlets.shown.size(), 1);
    EXPECT_EQ(kit.outlets.shown[0].kind, "error");
    EXPECT_EQ(kit.outlets.shown[0].title, "Storage unavailable");
    EXPECT_EQ(kit.outlets.shown[0].text, "The file could not be stored.");
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(kit.clock.pendingCount(), 0u) << "a refused confirm is not retried";
}

TEST_F(TeamUploadTest, CancelAbortsTheUploadOnTheServiceAndOnlyThenLeavesTheQueue)
{
    send(itemOf(bytesOf(24000001)));
    ASSERT_TRUE(kit.waitFor([&] {
        return !kit.zemla.multiparts().isEmpty() && !kit.zemla.multiparts()[0].partNumbers.isEmpty();
    }, 60000));
    kit.queue->cancelProgress();
    ASSERT_TRUE(queueEmpties());
    EXPECT_TRUE(kit.zemla.multiparts()[0].aborted);
    EXPECT_FALSE(kit.zemla.multiparts()[0].confirmed);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(TeamUploadTest, UploadsWaitPausedForASignInAndGoOnceTheAccountHasAToken)
{
    account->setNeedsSignIn(true);
    auto small = send(itemOf("tiny"));
    auto large = send(itemOf(bytesOf(10485760)));
    EXPECT_EQ(kit.queue->count(), 2);
    EXPECT_FALSE(small->isActive());
    EXPECT_FALSE(large->isActive());
    EXPECT_EQ(kit.outlets.accountPanes, 2) << "the user is asked to sign in";
    QCoreApplication::processEvents();
    EXPECT_EQ(kit.server.requestCount(), 0);

    // A new sign-in gives the account its token again; the queue's sender is that account.
    account->setAccessToken(FakeZemla::tokenFor("T1"));
    kit.queue->setSender(account);
    struct CredentialsChanged : TRZemlaHandler {
        using TRZemlaHandler::TRZemlaHandler;
    } signIn(kit.environment);
    kit.queue->handlerChangedCredentials(signIn);
    ASSERT_TRUE(queueEmpties());
    EXPECT_EQ(kit.zemla.uploads().size(), 1);
    ASSERT_EQ(kit.zemla.multiparts().size(), 1);
    EXPECT_TRUE(kit.zemla.multiparts()[0].confirmed);
    EXPECT_EQ(done.size(), 2);
}

TEST_F(TeamUploadTest, TheShareOfAPartIsAFractionSoProgressMovesWithEveryPart)
{
    QList<double> reported;
    kit.notifications.addObserver(TRNotificationName::showProgressWithNumber, nullptr,
                                  [&](const QString&, const QObject*, const QVariantMap& info) {
                                      reported << info.value("progress").toDouble();
                                  });
    send(itemOf(bytesOf(24000001)));
    ASSERT_TRUE(queueEmpties());
    ASSERT_FALSE(reported.isEmpty());
    // After each accepted part: a third, two thirds, all.
    for (double expected : {1.0 / 3, 2.0 / 3, 1.0})
        EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](double v) { return std::abs(v - expected) < 1e-9; }))
            << expected;
    for (double value : reported)
        EXPECT_LE(value, 1.0 + 1e-9);
}

} // namespace
