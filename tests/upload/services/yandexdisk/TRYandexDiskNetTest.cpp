// The Yandex Disk sign-in, upload and lister against the Disk fake: the sign-in in a (stub)
// browser that hands the program's address back, the state checked, the token in the keyring
// only; the upload's chain and its public link; a PUT not answered 201, a refused token and
// the lister's outcomes; a cancel that comes while the program turns to the PUT.
#include "support/EventWaits.h"
#include "support/FakeYandexDisk.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "support/BrowserSheet.h"
#include "upload/services/yandexdisk/TRUploadYandexDisk.h"
#include "upload/services/yandexdisk/TRYandexDiskLister.h"
#include "upload/services/yandexdisk/TRYandexDiskSignIn.h"

#include <QJsonDocument>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class YandexDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt(disk.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void TearDown() override
    {
        EXPECT_EQ(disk.problems(), QStringList());
        kit.settings->flushSettings();
        EXPECT_FALSE(kit.logText().contains(disk.token().toUtf8())) << "the token reached the logs or settings";
    }
    void signInDirectly(const QString& folder = QStringLiteral("/"))
    {
        auto account = kit.settings->accounts()->yandexDisk();
        account->setIsNull(false);
        account->setUserName(FakeYandexDisk::login);
        account->setAccessToken(disk.token());
        account->setPath(folder);
    }
    // Signs in through the browser; the outcome.
    std::pair<bool, QString> signIn()
    {
        std::optional<std::pair<bool, QString>> result;
        TRYandexDiskSignIn flow(kit.environment, sheets.make(), FakeYandexDisk::clientId);
        flow.start(nullptr, [&](bool ok, const QString& error) { result = {ok, error}; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(std::pair<bool, QString>{false, "no answer"});
    }
    void upload(const QString& name, const QByteArray& bytes, int shareService = 0)
    {
        auto object = TRUploadObject::initWithFilepath(kit.writeFile(name, bytes), kit.objects);
        object->setShareService(shareService);
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadYandexDisk>(
            object, pipeline->environment(), &pipeline->links());
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
        runEventsFor(1200);
    }
    QString shownText() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.title + ": " + shown.text;
        return texts.join('\n');
    }

    HttpsFake server;
    FakeYandexDisk disk{server};
    UploadTestKit kit;
    BrowserSheets sheets;
    std::unique_ptr<TRUploadPipeline> pipeline;
};

TEST_F(YandexDiskTest, SignInThroughTheProgramsAddressKeepsTheTokenInTheKeyring)
{
    kit.settings->accounts()->yandexDisk()->setPath("/old");
    const auto [ok, error] = signIn();
    ASSERT_TRUE(ok) << error.toStdString();
    const auto account = kit.settings->accounts()->yandexDisk();
    EXPECT_EQ(account->userName(), FakeYandexDisk::login);
    EXPECT_EQ(account->accessToken(), disk.token());
    EXPECT_EQ(account->path(), "/");
    ASSERT_FALSE(sheets.browser.handedOver().isEmpty());
    EXPECT_EQ(sheets.browser.handedOver().last().scheme(), "tvrln");
    // The next start reads the token back from the keyring.
    kit.reloadSettings();
    EXPECT_EQ(kit.settings->accounts()->yandexDisk()->accessToken(), disk.token());
}

TEST_F(YandexDiskTest, AForgedStateOrARefusalLeavesTheAccountAlone)
{
    struct Row {
        bool forge;
        bool deny;
        QString reason;
    };
    for (const Row& row : {Row{true, false, "state"}, Row{false, true, "access_denied"}}) {
        disk.setForgeState(row.forge);
        disk.setDenySignIn(row.deny);
        const auto [ok, error] = signIn();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(row.reason)) << error.toStdString();
        EXPECT_TRUE(kit.settings->accounts()->yandexDisk()->isNull());
    }
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/yandex-login/info") << "a token from an unchecked redirect was used";
}

TEST_F(YandexDiskTest, AnUploadLandsInTheFolderIsPublishedAndItsPublicLinkIsCopied)
{
    disk.addFolder("/Screens");
    signInDirectly("/Screens/");
    const QByteArray content("\x89PNG yandex bytes", 17);
    upload("Снимок 1.png", content);
    upload("Снимок 1.png", content + "again");
    const auto files = disk.files();
    ASSERT_EQ(files.keys(), QStringList{"/Screens/Снимок 1.png"});
    EXPECT_EQ(files.first(), content + "again") << "the second upload did not replace the first";
    EXPECT_TRUE(disk.isPublic("/Screens/Снимок 1.png"));
    EXPECT_EQ(kit.copied, (QStringList{FakeYandexDisk::publicUrl("/Screens/Снимок 1.png"),
                                       FakeYandexDisk::publicUrl("/Screens/Снимок 1.png")}));
    EXPECT_EQ(kit.historyLines().size(), 2);
}

TEST_F(YandexDiskTest, ThePublicLinkIsCopiedEvenForAnItemMeantForSharing)
{
    signInDirectly();
    upload("shared.png", "bytes", 1);
    EXPECT_EQ(kit.copied, QStringList{FakeYandexDisk::publicUrl("/shared.png")});
    EXPECT_TRUE(kit.workspace.opened.isEmpty()) << "the share page was opened";
}

TEST_F(YandexDiskTest, APutNotAnswered201FailsVisiblyAndRecordsNothing)
{
    signInDirectly();
    for (int status : {202, 200, 500}) {
        kit.notices.shown.clear();
        disk.setPutStatus(status);
        upload("shot.png", "bytes");
        EXPECT_TRUE(kit.copied.isEmpty());
        EXPECT_TRUE(shownText().contains(QStringLiteral("Status code %1").arg(status))) << shownText().toStdString();
    }
    EXPECT_TRUE(kit.historyLines().isEmpty());
}

// The user's cancel is queued while the upload address comes in: it runs after the program has
// made the PUT and before Qt starts it. The PUT starts regardless (Qt starts an aborted request it
// queued), so its file must stay readable until the request is gone; nothing lands.
TEST_F(YandexDiskTest, ACancelJustAsThePutIsMadeEndsTheUploadAndNothingLands)
{
    signInDirectly();
    bool cancelQueued = false;
    // The network's own finished signal comes before the handler hears of the answer.
    QObject::connect(&kit.network, &QNetworkAccessManager::finished, &kit.network, [&](QNetworkReply* reply) {
        if (cancelQueued || !reply->url().path().endsWith(QLatin1String("/resources/upload")))
            return;
        cancelQueued = true;
        QMetaObject::invokeMethod(
            &kit.network, [this] { pipeline->manager().cancelProgress(); }, Qt::QueuedConnection);
    });
    auto object = TRUploadObject::initWithFilepath(kit.writeFile("cancelled.png", QByteArray(512 * 1024, 'y')),
                                                   kit.objects);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadYandexDisk>(
        object, pipeline->environment(), &pipeline->links());
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    ASSERT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
    EXPECT_TRUE(cancelQueued) << "the upload address was never asked for";
    EXPECT_FALSE(handler->isActive());
    // Every request of the upload is gone: Qt has let go of the file.
    EXPECT_TRUE(waitUntil([&] { return kit.network.findChildren<QNetworkReply*>().isEmpty(); }, 10000));
    EXPECT_TRUE(disk.files().isEmpty()) << "a cancelled upload landed";
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_EQ(kit.notices.count("success"), 0);
}

TEST_F(YandexDiskTest, ARefusedTokenTellsTheUserToSignInAgain)
{
    signInDirectly();
    disk.refuseToken();
    upload("shot.png", "bytes");
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_TRUE(shownText().contains("sign in again")) << shownText().toStdString();
}

TEST_F(YandexDiskTest, TheListerTellsAMissingFolderFromAFailure)
{
    disk.addFolder("/Photos");
    disk.addFolder("/Photos/2024 год");
    disk.addFolder("/Music");
    struct Row {
        QString path;
        int serverError;
        bool refuse;
        TRYandexDiskLister::Outcome expected;
        QStringList folders;
    };
    const QList<Row> rows{
        {"/", 0, false, TRYandexDiskLister::Outcome::Resource, {"Music", "Photos"}},
        {"/Photos", 0, false, TRYandexDiskLister::Outcome::Resource, {"2024 год"}},
        {"/Gone", 0, false, TRYandexDiskLister::Outcome::NotFound, {}},
        {"/Photos", 503, false, TRYandexDiskLister::Outcome::Failed, {}},
        {"/Photos", 0, true, TRYandexDiskLister::Outcome::TokenRefused, {}},
    };
    for (const Row& row : rows) {
        disk.setServerError(row.serverError);
        if (row.refuse)
            disk.refuseToken();
        TRYandexDiskLister lister(kit.environment, disk.token());
        std::optional<TRYandexDiskLister::Outcome> outcome;
        QStringList folders;
        lister.list(row.path, [&](TRYandexDiskLister::Outcome answer, const QJsonObject& resource, const QString&) {
            outcome = answer;
            folders = TRYandexDiskLister::folderNames(resource);
        });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        folders.sort();
        EXPECT_EQ(int(*outcome), int(row.expected)) << row.path.toStdString();
        EXPECT_EQ(folders, row.folders) << row.path.toStdString();
    }
}

} // namespace

} // namespace tavrilen::test
