// Box against its HTTPS fake: the browser sign-in with its one-time state and the tokens in the
// keyring only; the expiry rule and the refresh outcomes; uploads into the saved folder with the
// shared link the settings ask for, and their failures shown; the folder lister's outcomes.
#include "foundation/TRNotificationCenter.h"
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeBox.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/box/TRBoxComAuth.h"
#include "upload/services/box/TRBoxComLister.h"
#include "upload/services/box/TRBoxComUploadSession.h"
#include "upload/services/box/TRUploadBoxCom.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace box_net_test {

TRBoxComClient client()
{
    return {FakeBox::clientId, FakeBox::clientSecret};
}

struct Listing {
    TRBoxComLister::Outcome outcome = TRBoxComLister::Outcome::Failed;
    TRBoxComLister::Folder folder;
    QString error;
};

class BoxTest : public ::testing::Test {
protected:
    explicit BoxTest(TRScheduler* clock = nullptr)
        : kit(nullptr, clock)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt(box.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
    }
    void TearDown() override
    {
        EXPECT_EQ(box.problems(), QStringList());
        kit.settings->flushSettings();
        for (const QString& secret : {box.accessToken(), box.refreshToken(), FakeBox::clientSecret}) {
            if (!secret.isEmpty()) {
                EXPECT_FALSE(kit.logText().contains(secret.toUtf8())) << "a secret reached the logs";
            }
        }
    }
    double now() const { return double(kit.environment.scheduler->now().toMSecsSinceEpoch()) / 1000.0; }
    void signInDirectly(const QString& folder = QString(), qint64 expiresIn = 3000)
    {
        box.issueTokens();
        auto account = kit.settings->accounts()->boxCom();
        ASSERT_TRUE(account->setUserName(FakeBox::userName).ok());
        ASSERT_TRUE(account->setToken(box.accessToken()).ok());
        ASSERT_TRUE(account->setRefreshToken(box.refreshToken()).ok());
        account->setExpires(std::uint64_t(qint64(now()) + expiresIn));
        account->setDir(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
        account->setIsNull(false);
    }
    std::pair<bool, QString> signIn()
    {
        std::optional<std::pair<bool, QString>> result;
        TRBoxComAuth flow(kit.environment, client, [this] { return sheets.make(); });
        flow.start(nullptr, [&](bool ok, const QString& error) { result = {ok, error}; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(std::pair<bool, QString>{false, "no answer"});
    }
    Listing list(const QString& id)
    {
        std::optional<Listing> result;
        TRBoxComLister lister(kit.environment, client);
        lister.list(id, [&](TRBoxComLister::Outcome outcome, const TRBoxComLister::Folder& folder, const QString& error) {
            result = Listing{outcome, folder, error};
        });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(Listing{});
    }

    HttpsFake server;
    FakeBox box{server};
    UploadTestKit kit;
    BrowserSheets sheets;
};

TEST_F(BoxTest, SignInThroughTheBrowserKeepsOnlyTheExchangedTokensInTheKeyring)
{
    kit.settings->accounts()->boxCom()->setDir("4242");
    const double before = now();
    const auto [ok, error] = signIn();
    const double after = now();
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(box.exchanges(), 1);
    const auto account = kit.settings->accounts()->boxCom();
    EXPECT_FALSE(account->isNull());
    EXPECT_EQ(account->userName(), FakeBox::userName);
    EXPECT_EQ(account->token(), box.accessToken());
    EXPECT_EQ(account->refreshToken(), box.refreshToken());
    // A minute before Box's own hour.
    EXPECT_GE(account->expires(), std::uint64_t(before) + 3540);
    EXPECT_LE(account->expires(), std::uint64_t(after) + 3540);
    EXPECT_EQ(account->dir(), "4242") << "the sign-in changed the saved folder";
    ASSERT_FALSE(sheets.browser.handedOver().isEmpty());
    EXPECT_EQ(sheets.browser.handedOver().last().toString().left(15), FakeBox::redirect);
    // The next start reads the tokens back from the keyring; the settings file holds none.
    kit.reloadSettings();
    EXPECT_EQ(kit.settings->accounts()->boxCom()->token(), box.accessToken());
    EXPECT_EQ(kit.settings->accounts()->boxCom()->refreshToken(), box.refreshToken());
    QDirIterator files(kit.home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(box.accessToken().toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(bytes.contains(box.refreshToken().toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(bytes.contains("code+")) << "the code was kept: " << file.fileName().toStdString();
    }
}

TEST_F(BoxTest, AForgedStateOrARefusalExchangesNothingAndLeavesTheAccountAlone)
{
    struct Row {
        bool forge;
        bool deny;
        QString error;
    };
    for (const Row& row : {Row{true, false, "StatesDoesntMatch"}, Row{false, true, ""}}) {
        box.setForgeState(row.forge);
        box.setDenySignIn(row.deny);
        const auto [ok, error] = signIn();
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, row.error);
        EXPECT_TRUE(kit.settings->accounts()->boxCom()->isNull());
    }
    EXPECT_EQ(box.exchanges(), 0);
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/box-api/2.0/users/me");
    EXPECT_TRUE(kit.logText().contains("Box.com states doesn't match"));
}

// The clock is made before the kit that reads it.
struct ManualClock {
    ManualScheduler clock{QDateTime::fromSecsSinceEpoch(1'800'000'000)};
};

// The expiry rule on a clock the test sets: only a time strictly before the stored second is valid.
class BoxExpiryTest : protected ManualClock, public BoxTest {
protected:
    BoxExpiryTest()
        : BoxTest(&clock)
    {
    }
};

TEST_F(BoxExpiryTest, TheTokenIsRenewedFromItsStoredExpirySecondOn)
{
    struct Row {
        qint64 nowMs; // milliseconds after the stored expiry (negative: before)
        bool refreshed;
    };
    const qint64 expires = 1'800'000'000;
    for (const Row& row : {Row{-1000, false}, Row{-1, false}, Row{0, true}, Row{1, true}, Row{120000, true}}) {
        clock.setNow(QDateTime::fromMSecsSinceEpoch(expires * 1000 + row.nowMs));
        signInDirectly();
        kit.settings->accounts()->boxCom()->setExpires(std::uint64_t(expires));
        const QString before = box.accessToken();
        const int refreshes = box.refreshes();
        const Listing listing = list("0");
        EXPECT_EQ(listing.outcome, TRBoxComLister::Outcome::Listed) << row.nowMs << " " << listing.error.toStdString();
        EXPECT_EQ(box.refreshes() - refreshes, row.refreshed ? 1 : 0) << row.nowMs;
        const auto account = kit.settings->accounts()->boxCom();
        if (row.refreshed) {
            EXPECT_NE(account->token(), before);
            EXPECT_EQ(account->token(), box.accessToken());
            EXPECT_EQ(account->refreshToken(), box.refreshToken());
            EXPECT_EQ(account->expires(), std::uint64_t((expires * 1000 + row.nowMs) / 1000 + 3540)) << row.nowMs;
        } else {
            EXPECT_EQ(account->expires(), std::uint64_t(expires));
        }
    }
}

TEST_F(BoxExpiryTest, ListingsStartedTogetherWithADueTokenShareOneRefresh)
{
    // Box takes each refresh token once: a second refresh with it would sign the user out.
    signInDirectly("", -10);
    std::vector<std::unique_ptr<TRBoxComLister>> listers;
    QList<TRBoxComLister::Outcome> outcomes;
    for (int i = 0; i < 3; ++i) {
        listers.push_back(std::make_unique<TRBoxComLister>(kit.environment, client));
        listers.back()->list("0", [&](TRBoxComLister::Outcome outcome, const TRBoxComLister::Folder&, const QString&) {
            outcomes << outcome;
        });
    }
    // The one that started it goes before its answer: a waiting one sends the request.
    listers.front().reset();
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }, 10000));
    EXPECT_EQ(outcomes, (QList<TRBoxComLister::Outcome>{TRBoxComLister::Outcome::Listed, TRBoxComLister::Outcome::Listed}));
    EXPECT_EQ(box.refreshes(), 1);
    EXPECT_FALSE(kit.settings->accounts()->boxCom()->isNull());
    EXPECT_EQ(kit.settings->accounts()->boxCom()->refreshToken(), box.refreshToken());
}

TEST_F(BoxExpiryTest, OnlyARefusedRefreshTokenSignsOut)
{
    struct Row {
        QString error; // the OAuth error of the refresh answer; "5xx" for a server error page
        int status;
        TRBoxComLister::Outcome outcome;
        bool signedOut;
    };
    const QList<Row> rows{
        {"invalid_grant", 400, TRBoxComLister::Outcome::SignedOut, true},
        {"unauthorized_client", 400, TRBoxComLister::Outcome::SignedOut, true},
        {"invalid_request", 400, TRBoxComLister::Outcome::Failed, false},
        {"temporarily_unavailable", 503, TRBoxComLister::Outcome::Failed, false},
        {"5xx", 503, TRBoxComLister::Outcome::Failed, false},
    };
    for (const Row& row : rows) {
        signInDirectly("", -10);
        box.setRefreshServerError(row.error == "5xx");
        box.setRefreshError(row.error == "5xx" ? QString() : row.error, row.status);
        int redraws = 0;
        QObject owner;
        kit.notificationCenter.addObserver(TRNotificationName::refreshSettingsView, &owner,
                                           [&](const auto&...) { ++redraws; });
        const Listing listing = list("0");
        EXPECT_EQ(listing.outcome, row.outcome) << row.error.toStdString();
        EXPECT_FALSE(listing.error.isEmpty()) << row.error.toStdString();
        EXPECT_EQ(kit.settings->accounts()->boxCom()->isNull(), row.signedOut) << row.error.toStdString();
        EXPECT_EQ(kit.settings->isServiceConfigured(8), !row.signedOut) << row.error.toStdString();
        EXPECT_EQ(redraws, row.signedOut ? 1 : 0) << row.error.toStdString();
        if (!row.signedOut) {
            EXPECT_EQ(kit.settings->accounts()->boxCom()->refreshToken(), box.refreshToken());
        }
        kit.notificationCenter.removeObserver(&owner);
    }
    EXPECT_TRUE(kit.logText().contains("Boxcom refresh"));
}

class BoxUploadTest : public BoxTest {
protected:
    void SetUp() override
    {
        BoxTest::SetUp();
        pipeline = kit.makePipeline();
    }
    void upload(const QString& name, const QByteArray& bytes)
    {
        auto object = TRUploadObject::initWithFilepath(kit.writeFile(name, bytes), kit.objects);
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadBoxCom>(
            object, pipeline->environment(), &pipeline->links(), client);
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
        runEventsFor(800);
    }
    QString shownText() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.kind + " " + shown.title + ": " + shown.text;
        return texts.join('\n');
    }
    std::unique_ptr<TRUploadPipeline> pipeline;
};

TEST_F(BoxUploadTest, AnUploadLandsInTheSavedFolderWithTheLinkTheSettingsAskFor)
{
    struct Row {
        int afterUpload;
        QString folder; // empty: none saved, the root
        bool direct;
    };
    const QString photos = box.addFolder(box.addFolder("0", "Work"), "Photos");
    int n = 0;
    for (const Row& row : {Row{1, photos, false}, Row{2, photos, true}, Row{0, "", false}, Row{3, photos, false}}) {
        signInDirectly(row.folder);
        kit.settings->setAfterUploadCopyLink(std::uint8_t(row.afterUpload));
        kit.copied.clear();
        const QByteArray bytes = QByteArray("box bytes ") + QByteArray::number(++n);
        upload(QStringLiteral("shot %1.png").arg(n), bytes);
        const auto files = box.files();
        ASSERT_EQ(files.size(), n) << shownText().toStdString();
        const auto file = files.last();
        EXPECT_EQ(file.bytes, bytes);
        EXPECT_EQ(file.name, QStringLiteral("shot %1.png").arg(n));
        EXPECT_EQ(file.parentId, row.folder.isEmpty() ? QStringLiteral("0") : row.folder);
        EXPECT_TRUE(file.shared);
        const QString link = row.direct ? FakeBox::downloadUrl(file.id) : FakeBox::sharedUrl(file.id);
        // Only 1 and 2 copy the link; the history has it whatever the setting.
        if (row.afterUpload == 1 || row.afterUpload == 2) {
            EXPECT_EQ(kit.copied, QStringList{link}) << row.afterUpload;
        } else {
            EXPECT_TRUE(kit.copied.isEmpty()) << row.afterUpload;
        }
        EXPECT_TRUE(kit.historyLines().join('\n').contains(link)) << kit.historyLines().join('\n').toStdString();
    }
}

TEST_F(BoxUploadTest, CancellingDuringATokenRefreshKeepsWhatBoxAnswered)
{
    // Box trades the refresh token as the request arrives: the answer that follows holds the
    // only tokens that will work from now on, whether or not the upload is still there.
    signInDirectly({}, -10);
    box.setRefreshDelay(20000);
    auto object = TRUploadObject::initWithFilepath(kit.writeFile("cancelled.png", "never sent"), kit.objects);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadBoxCom>(
        object, pipeline->environment(), &pipeline->links(), client);
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    ASSERT_TRUE(waitUntil([&] { return box.refreshes() == 1; }, 10000));
    // The progress line's Cancel, and what the program's event loop deletes after that turn.
    pipeline->manager().cancelProgress();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    server.release();
    const auto account = kit.settings->accounts()->boxCom();
    EXPECT_TRUE(waitUntil([&] { return account->refreshToken() == box.refreshToken(); }, 10000))
        << "the refreshed tokens were thrown away";
    EXPECT_EQ(account->token(), box.accessToken());
    EXPECT_FALSE(account->isNull());
    EXPECT_TRUE(box.files().isEmpty());
    // The next upload goes with the stored tokens, and the user is still signed in.
    box.setRefreshDelay(0);
    upload("next.png", "box bytes");
    EXPECT_EQ(box.refreshes(), 1);
    ASSERT_EQ(box.files().size(), 1) << shownText().toStdString();
    EXPECT_FALSE(account->isNull());
}

// The user's cancel is queued while the refreshed token comes in: it runs after the program has
// made the direct upload and before Qt starts it. Qt starts it regardless, so the file it reads
// stays until the request is gone; nothing lands and the refreshed tokens are kept.
TEST_F(BoxUploadTest, ACancelJustAsTheDirectUploadIsMadeEndsItAndNothingLands)
{
    signInDirectly({}, -10);
    bool cancelQueued = false;
    // The network's own finished signal comes before the refresh hears of its answer.
    QObject::connect(&kit.network, &QNetworkAccessManager::finished, &kit.network, [&](QNetworkReply* reply) {
        if (cancelQueued || !reply->url().path().endsWith(QLatin1String("/oauth2/token")))
            return;
        cancelQueued = true;
        QMetaObject::invokeMethod(
            &kit.network, [this] { pipeline->manager().cancelProgress(); }, Qt::QueuedConnection);
    });
    auto object = TRUploadObject::initWithFilepath(kit.writeFile("cancelled.png", QByteArray(512 * 1024, 'b')),
                                                   kit.objects);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadBoxCom>(
        object, pipeline->environment(), &pipeline->links(), client);
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    ASSERT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
    EXPECT_TRUE(cancelQueued) << "the token was never refreshed";
    EXPECT_FALSE(handler->isActive());
    // Every request of the upload is gone: Qt has let go of the file.
    EXPECT_TRUE(waitUntil([&] { return kit.network.findChildren<QNetworkReply*>().isEmpty(); }, 10000));
    EXPECT_TRUE(box.files().isEmpty()) << "a cancelled upload landed";
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_TRUE(kit.historyLines().isEmpty());
    EXPECT_EQ(kit.settings->accounts()->boxCom()->refreshToken(), box.refreshToken());
}

TEST_F(BoxUploadTest, EveryFailureEndsTheUploadAndIsShown)
{
    struct Row {
        QString name;
        std::function<void()> arrange;
        QString shown; // a part of what the user is told
        bool stored; // the bytes reached Box
        bool signedOut;
    };
    const QList<Row> rows{
        {"taken.png", [&] { upload("taken.png", "first"); }, "already exists", false, false},
        {"link refused.png", [&] { box.setSharedLinkError(403); }, "shared link", true, false},
        {"link failing.png", [&] { box.setSharedLinkError(503); }, "shared link", true, false},
        {"refused.png", [&] { box.setUploadError(400); }, "Bad request", false, false},
        {"server error.png", [&] { box.setUploadError(503); }, "HTTP 503", false, false},
        {"refresh refused.png",
         [&] {
             kit.settings->accounts()->boxCom()->setExpires(1);
             box.setRefreshError("invalid_grant");
         },
         "sign in again", false, true},
        {"refresh failing.png",
         [&] {
             kit.settings->accounts()->boxCom()->setExpires(1);
             box.setRefreshServerError(true);
         },
         "renewed", false, false},
    };
    for (const Row& row : rows) {
        box.setSharedLinkError(0);
        box.setUploadError(0);
        box.setRefreshError({});
        box.setRefreshServerError(false);
        signInDirectly();
        row.arrange();
        kit.notices.shown.clear();
        kit.copied.clear();
        upload(row.name, "second");
        const std::string what = row.name.toStdString();
        EXPECT_TRUE(kit.copied.isEmpty()) << what;
        EXPECT_EQ(kit.notices.count("success"), 0) << what;
        EXPECT_GE(kit.notices.shown.size(), 1) << what << ": the user was not told";
        EXPECT_TRUE(shownText().contains(row.shown)) << what << ": " << shownText().toStdString();
        EXPECT_EQ(kit.settings->accounts()->boxCom()->isNull(), row.signedOut) << what;
        bool stored = false;
        for (const auto& file : box.files())
            stored = stored || (file.name == row.name && file.bytes == "second");
        EXPECT_EQ(stored, row.stored) << what;
    }
}

// Bytes of a large file, different at every offset of a part.
QByteArray largeBytes(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    char* at = data.data();
    for (qint64 i = 0; i < size; ++i)
        at[i] = char((i * 7 + (i >> 13)) & 0xFF);
    return data;
}

TEST_F(BoxUploadTest, AFileOverTheDirectLimitGoesThroughAnUploadSessionAndIsCommitted)
{
    const QString photos = box.addFolder("0", "Photos");
    signInDirectly(photos);
    kit.settings->setAfterUploadCopyLink(2);
    // Two parts meet a server error and go again; the first commit comes before Box is ready.
    box.failParts(503, 2);
    box.setCommitsNotReady(1);
    const qint64 size = 60 * 1000 * 1000;
    const QByteArray content = largeBytes(size);
    upload("large movie.mp4", content);
    ASSERT_EQ(box.files().size(), 1) << shownText().toStdString();
    const auto file = box.files()[0];
    EXPECT_TRUE(file.bytes == content) << "the bytes at Box differ from the file";
    EXPECT_EQ(file.name, "large movie.mp4");
    EXPECT_EQ(file.parentId, photos);
    EXPECT_EQ(box.uploadRequests(), 0) << "the file went to the direct upload";
    EXPECT_EQ(box.sessionsCreated(), 1);
    EXPECT_EQ(box.partsTaken(), int((size + FakeBox::partSize - 1) / FakeBox::partSize));
    EXPECT_EQ(box.commitRequests(), 2);
    EXPECT_EQ(box.sessionsAborted(), 0);
    EXPECT_TRUE(file.shared);
    EXPECT_EQ(kit.copied, QStringList{FakeBox::downloadUrl(file.id)});
}

TEST_F(BoxUploadTest, AFileJustOverTheLimitAndOneJustUnderTakeTheirOwnWays)
{
    signInDirectly();
    upload("at the limit.bin", largeBytes(FakeBox::directUploadLimit));
    EXPECT_EQ(box.uploadRequests(), 1);
    EXPECT_EQ(box.sessionsCreated(), 0);
    upload("over the limit.bin", largeBytes(FakeBox::directUploadLimit + 1));
    EXPECT_EQ(box.uploadRequests(), 1);
    EXPECT_EQ(box.sessionsCreated(), 1);
    ASSERT_EQ(box.files().size(), 2) << shownText().toStdString();
    EXPECT_EQ(box.files()[1].bytes.size(), FakeBox::directUploadLimit + 1);
}

TEST_F(BoxUploadTest, AnUploadSessionThatFailsIsAbortedAtBoxAndShown)
{
    struct Row {
        QString name;
        std::function<void()> arrange;
        QString shown;
        int aborted; // sessions aborted at Box
    };
    const QByteArray content = largeBytes(FakeBox::directUploadLimit + 4096);
    const QList<Row> rows{
        {"refused part.bin", [&] { box.failParts(400, 1); }, "Bad request", 1},
        {"failing parts.bin", [&] { box.failParts(503, TRBoxComUploadSession::maximumRetries + 1); }, "HTTP 503", 1},
        {"taken.bin", [&] { upload("taken.bin", "first"); }, "already exists", 0},
    };
    signInDirectly();
    for (const Row& row : rows) {
        const std::string what = row.name.toStdString();
        row.arrange();
        const int aborted = box.sessionsAborted();
        const int files = int(box.files().size());
        kit.notices.shown.clear();
        kit.copied.clear();
        upload(row.name, content);
        EXPECT_TRUE(kit.copied.isEmpty()) << what;
        EXPECT_EQ(int(box.files().size()), files) << what;
        EXPECT_TRUE(shownText().contains(row.shown)) << what << ": " << shownText().toStdString();
        EXPECT_TRUE(waitUntil([&] { return box.sessionsAborted() - aborted == row.aborted; }, 10000)) << what;
        box.failParts(503, 0);
    }
}

TEST_F(BoxUploadTest, CancellingAnUploadSessionAbortsItAtBox)
{
    signInDirectly();
    auto object = TRUploadObject::initWithFilepath(kit.writeFile("cancelled.bin", largeBytes(60 * 1000 * 1000)), kit.objects);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadBoxCom>(
        object, pipeline->environment(), &pipeline->links(), client);
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    ASSERT_TRUE(waitUntil([&] { return box.partsTaken() >= 1; }, 20000));
    pipeline->manager().cancelProgress();
    EXPECT_TRUE(waitUntil([&] { return box.sessionsAborted() == 1; }, 10000));
    runEventsFor(500);
    EXPECT_TRUE(box.files().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST_F(BoxTest, TheListerTellsAFolderFromAFailureAndSignsOutOnlyOnARefusedToken)
{
    const QString work = box.addFolder("0", "Work");
    const QString photos = box.addFolder(work, "Photos");
    const QString empty = box.addFolder(work, "Only files");
    signInDirectly();

    // The root: one request, no parent.
    int before = box.folderRequests();
    Listing root = list("0");
    ASSERT_EQ(root.outcome, TRBoxComLister::Outcome::Listed);
    EXPECT_EQ(box.folderRequests() - before, 1);
    EXPECT_EQ(root.folder.id, "0");
    EXPECT_EQ(root.folder.name, "/");
    EXPECT_FALSE(root.folder.parentId.has_value());
    ASSERT_EQ(root.folder.children.size(), 1);
    EXPECT_EQ(root.folder.children[0].id, work);

    // A folder: both requests, its parent, its sub-folders only.
    before = box.folderRequests();
    Listing listed = list(work);
    ASSERT_EQ(listed.outcome, TRBoxComLister::Outcome::Listed);
    EXPECT_EQ(box.folderRequests() - before, 2);
    EXPECT_EQ(listed.folder.name, "Work");
    EXPECT_EQ(listed.folder.parentId, "0");
    ASSERT_EQ(listed.folder.children.size(), 2);
    EXPECT_EQ(listed.folder.children[0].name, "Photos");
    EXPECT_EQ(listed.folder.children[0].id, photos);

    // An upload puts a file into "Only files": still no sub-folders.
    signInDirectly(empty);
    auto pipeline = kit.makePipeline();
    auto object = TRUploadObject::initWithFilepath(kit.writeFile("a.png", "a"), kit.objects);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadBoxCom>(object, pipeline->environment(),
                                                                                      &pipeline->links(), client);
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    ASSERT_TRUE(waitUntil([&] { return box.files().size() == 1; }, 10000));
    Listing onlyFiles = list(empty);
    ASSERT_EQ(onlyFiles.outcome, TRBoxComLister::Outcome::Listed);
    EXPECT_TRUE(onlyFiles.folder.children.isEmpty());
    runEventsFor(500);

    struct Row {
        QString what;
        std::function<void()> arrange;
        TRBoxComLister::Outcome outcome;
        bool signedOut;
    };
    const QList<Row> rows{
        {"deleted folder", [&] { box.removeFolder(photos); }, TRBoxComLister::Outcome::NotFound, false},
        {"empty items body", [&] { box.setItemsReply(200, ""); }, TRBoxComLister::Outcome::Failed, false},
        {"server error page", [&] { box.setItemsReply(503, "<html>busy</html>"); }, TRBoxComLister::Outcome::Failed, false},
        {"refused token", [&] { box.expireAccessToken(); }, TRBoxComLister::Outcome::SignedOut, true},
    };
    for (const Row& row : rows) {
        box.setItemsReply(0, {});
        signInDirectly();
        row.arrange();
        const Listing failed = list(row.what == "deleted folder" ? photos : work);
        EXPECT_EQ(failed.outcome, row.outcome) << row.what.toStdString();
        EXPECT_EQ(kit.settings->accounts()->boxCom()->isNull(), row.signedOut) << row.what.toStdString();
    }
}

} // namespace box_net_test

} // namespace tavrilen::test
