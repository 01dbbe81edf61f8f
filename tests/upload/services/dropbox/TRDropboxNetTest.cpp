// The Dropbox sign-in, upload, links and folder listing against the Dropbox fake: the browser
// sign-in with PKCE and state (only the exchanged tokens kept, in the keyring), uploads into the
// account's folder with the cleaned name, the link forms the settings ask for, an existing
// shared link fetched instead of a second upload, token refresh and refusal, each handler
// stopping only itself, the size bound, a large file in parts surviving a dropped connection,
// and the lister's rows.
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeDropbox.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/dropbox/TRDropboxAuthFlow.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/dropbox/TRDropboxFolderLister.h"
#include "upload/services/dropbox/TRUploadDropboxHandler.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace dropbox_net_test {

QByteArray pattern(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    char* out = data.data();
    for (qint64 i = 0; i < size; ++i)
        out[i] = char((i * 131 + i / 977) & 0xFF);
    return data;
}

class DropboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt(dropbox.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void TearDown() override
    {
        EXPECT_EQ(dropbox.problems(), QStringList());
        kit.settings->flushSettings();
        const QByteArray logs = kit.logText();
        for (const QString& secret : {dropbox.accessToken(), dropbox.refreshToken()})
            EXPECT_FALSE(logs.contains(secret.toUtf8())) << "a token reached the logs or settings";
        for (const QString& code : dropbox.issuedCodes())
            EXPECT_FALSE(logs.contains(code.toUtf8())) << "an authorisation code reached the logs or settings";
    }
    void signInDirectly(const std::optional<QString>& folder, qint64 lifetime = 3600)
    {
        auto account = kit.settings->accounts()->dropbox();
        account->setIsNull(false);
        account->setToken(TRDropboxClient::storedTokens(
            {dropbox.accessToken(), dropbox.refreshToken(), QDateTime::currentSecsSinceEpoch() + lifetime}));
        account->setDisplayName(FakeDropbox::email);
        account->setDir(folder);
    }
    std::pair<bool, QString> signIn()
    {
        std::optional<std::pair<bool, QString>> result;
        TRDropboxAuthFlow flow(kit.environment, client, sheets.make());
        flow.start(nullptr, [&](bool ok, const QString& error) { result = {ok, error}; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(std::pair<bool, QString>{false, "no answer"});
    }
    std::shared_ptr<TRUploadConnectionHandler> handlerFor(const QString& name, const QByteArray& bytes)
    {
        auto object = TRUploadObject::initWithFilepath(kit.writeFile(name, bytes), kit.objects);
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadDropboxHandler>(
            object, pipeline->environment(), &pipeline->links(), client);
    }
    void upload(const QString& name, const QByteArray& bytes)
    {
        auto handler = handlerFor(name, bytes);
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
        runEventsFor(900);
    }
    QString shownText() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.kind + ": " + shown.title + ": " + shown.text;
        return texts.join('\n');
    }
    int requestsTo(const QString& path) const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    HttpsFake server;
    FakeDropbox dropbox{server};
    UploadTestKit kit;
    TRDropboxClient client{kit.environment, [] { return FakeDropbox::appKey; }};
    BrowserSheets sheets;
    std::unique_ptr<TRUploadPipeline> pipeline;
};

} // namespace dropbox_net_test

using dropbox_net_test::DropboxTest;
using dropbox_net_test::pattern;

TEST_F(DropboxTest, SigningInKeepsOnlyTheExchangedTokensAndTheAddress)
{
    const auto [ok, error] = signIn();
    ASSERT_TRUE(ok) << error.toStdString();
    // The browser went to Dropbox's page with the app key and a challenge.
    ASSERT_FALSE(sheets.browser.visited().isEmpty());
    EXPECT_EQ(sheets.browser.visited().first().path(), "/oauth2/authorize");
    const auto account = kit.settings->accounts()->dropbox();
    EXPECT_FALSE(account->isNull());
    EXPECT_EQ(account->displayName().value_or(""), FakeDropbox::email);
    EXPECT_EQ(account->dir(), std::optional<QString>(QString())) << "a first sign-in uploads into the root";
    const auto tokens = TRDropboxClient::readTokens(account->token().value_or(""));
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->access, dropbox.accessToken());
    EXPECT_EQ(tokens->refresh, dropbox.refreshToken());
    EXPECT_GT(tokens->expiresAt, QDateTime::currentSecsSinceEpoch());
    // The secret is in the keyring; neither the tokens nor the code are in the settings file.
    ASSERT_EQ(dropbox.issuedCodes().size(), 1);
    const auto item = kit.keychain->findGenericPassword(TRDropboxAccount::serviceName, TRDropboxAccount::tokenAccountName);
    ASSERT_TRUE(item.ok());
    EXPECT_TRUE(item.password.contains(dropbox.refreshToken()));
    EXPECT_FALSE(item.password.contains(dropbox.issuedCodes().first()));
    EXPECT_FALSE(item.password.contains("oauth2redirect"));
    kit.settings->flushSettings();
    QFile settingsFile(kit.settings->settingsFilePath());
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray settingsText = settingsFile.readAll();
    EXPECT_FALSE(settingsText.contains(dropbox.accessToken().toUtf8()));
    EXPECT_FALSE(settingsText.contains(dropbox.refreshToken().toUtf8()));
    EXPECT_TRUE(settingsText.contains(FakeDropbox::email.toUtf8()));

    // Signing out revokes the token and forgets the account.
    client.unlinkAndReset();
    EXPECT_TRUE(waitUntil([&] { return dropbox.revoked(); }, 5000));
    EXPECT_FALSE(client.isSignedIn());
    EXPECT_TRUE(kit.settings->accounts()->dropbox()->isNull());
}

TEST_F(DropboxTest, ASignInThatDidNotComeFromThisPageOrWasRefusedStoresNothing)
{
    struct Case {
        bool forge;
        bool deny;
        bool errorShown;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}}) {
        dropbox.setForgeState(c.forge);
        dropbox.setDenySignIn(c.deny);
        const auto [ok, error] = signIn();
        EXPECT_FALSE(ok);
        EXPECT_EQ(!error.isEmpty(), c.errorShown) << error.toStdString();
        EXPECT_EQ(requestsTo("/oauth2/token"), 0) << "a code was exchanged";
        EXPECT_FALSE(client.isSignedIn());
    }
}

TEST_F(DropboxTest, AnUploadLandsInTheSavedFolderWithTheCleanedName)
{
    signInDirectly(QStringLiteral("/Work/Photos"));
    const QByteArray bytes = pattern(70000);
    upload(QStringLiteral("Shot: 1?.png"), bytes);
    const auto files = dropbox.files();
    ASSERT_EQ(files.keys(), QStringList{"/Work/Photos/Shot 1.png"}) << shownText().toStdString();
    EXPECT_EQ(files.first(), bytes);
    ASSERT_EQ(kit.copied.size(), 1);
    EXPECT_EQ(kit.copied.first(), "https://www.dropbox.com/preview/work/photos/shot%201.png");
    EXPECT_EQ(dropbox.sharedLinkRequests(), 0);
    ASSERT_EQ(kit.historyLines().size(), 1);
    EXPECT_TRUE(kit.historyLines().first().contains("Dropbox"));

    // The same name again: Dropbox renames it; nothing is overwritten.
    upload(QStringLiteral("Shot: 1?.png"), pattern(10));
    EXPECT_EQ(dropbox.files().size(), 2);
    EXPECT_EQ(dropbox.files().value("/Work/Photos/Shot 1.png"), bytes);
}

TEST_F(DropboxTest, TheLinkIsTheFormTheSettingsAskFor)
{
    struct Case {
        bool publicLinks;
        int action;
        QString linkStart;
        bool shared;
    };
    const QList<Case> cases = {
        {false, 1, "https://www.dropbox.com/preview/tavrilen/", false},
        {true, 1, "https://www.dropbox.com/scl/fi/", true},
        {false, 2, "https://dl.dropboxusercontent.com/scl/fi/", true},
        {true, 2, "https://dl.dropboxusercontent.com/scl/fi/", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        kit.copied.clear();
        kit.settings->setDropboxLinksArePublic(c.publicLinks);
        kit.settings->setAfterUploadCopyLink(c.action);
        signInDirectly(std::nullopt);
        const QString name = QStringLiteral("link %1 of ab.png").arg(++n);
        upload(name, pattern(300));
        ASSERT_EQ(kit.copied.size(), 1) << shownText().toStdString();
        const QString link = kit.copied.first();
        EXPECT_TRUE(link.startsWith(c.linkStart)) << link.toStdString();
        const QString shared = dropbox.sharedLink("/tavrilen/" + name.toLower());
        EXPECT_EQ(!shared.isEmpty(), c.shared) << link.toStdString();
        if (c.shared) {
            // The shared link's own path and key stay as Dropbox wrote them.
            const QUrl made(shared);
            EXPECT_EQ(QUrl(link).path(QUrl::FullyEncoded), made.path(QUrl::FullyEncoded));
            EXPECT_TRUE(link.contains("rlkey=")) << link.toStdString();
            EXPECT_EQ(link.contains("dl=0"), c.action != 2) << link.toStdString();
        }
        EXPECT_TRUE(QUrl(link, QUrl::StrictMode).isValid()) << link.toStdString();
    }
    EXPECT_EQ(dropbox.files().size(), cases.size());
}

TEST_F(DropboxTest, AnExistingSharedLinkIsFetchedAndTheFileIsNotUploadedTwice)
{
    kit.settings->setDropboxLinksArePublic(true);
    for (const bool namedInError : {true, false}) {
        kit.copied.clear();
        dropbox.setExistingLinkInError(namedInError);
        signInDirectly(std::nullopt);
        const QString name = namedInError ? QStringLiteral("named.png") : QStringLiteral("listed.png");
        dropbox.addSharedLink("/tavrilen/" + name);
        const QString existing = dropbox.sharedLink("/tavrilen/" + name);
        upload(name, pattern(500));
        ASSERT_EQ(kit.copied.size(), 1) << shownText().toStdString();
        EXPECT_EQ(kit.copied.first(), existing);
    }
    EXPECT_EQ(dropbox.files().size(), 2) << "a second upload was made";
    EXPECT_EQ(requestsTo("/api/2/sharing/list_shared_links"), 1);
}

TEST_F(DropboxTest, AFailedSharedLinkStillEndsTheUploadAndTellsTheUser)
{
    kit.settings->setDropboxLinksArePublic(true);
    dropbox.setSharedLinkStatus(409);
    signInDirectly(std::nullopt);
    upload(QStringLiteral("private.png"), pattern(400));
    EXPECT_TRUE(pipeline->manager().getQueue().empty()) << "the queue hangs";
    ASSERT_EQ(kit.copied.size(), 1);
    EXPECT_EQ(kit.copied.first(), "https://www.dropbox.com/preview/tavrilen/private.png");
    EXPECT_TRUE(shownText().contains("no shared link")) << shownText().toStdString();
    EXPECT_TRUE(kit.logText().contains("email_not_verified"));
}

TEST_F(DropboxTest, AnExpiredTokenIsRenewedOnceAndTheUploadGoesOn)
{
    struct Case {
        qint64 lifetime; // of the stored token, from now
        bool turnedDown; // Dropbox already refuses it
    };
    int n = 0;
    for (const Case& c : {Case{3600, true}, Case{30, false}}) {
        const int before = dropbox.refreshes();
        signInDirectly(std::nullopt, c.lifetime);
        if (c.turnedDown)
            dropbox.expireAccessToken();
        const int unauthorisedBefore = requestsTo("/content/2/files/upload");
        upload(QStringLiteral("renewed%1.png").arg(++n), pattern(100));
        EXPECT_EQ(dropbox.refreshes(), before + 1);
        EXPECT_EQ(requestsTo("/content/2/files/upload") - unauthorisedBefore, c.turnedDown ? 2 : 1);
        EXPECT_TRUE(dropbox.files().contains(QStringLiteral("/Tavrilen/renewed%1.png").arg(n))) << shownText().toStdString();
        const auto tokens = TRDropboxClient::readTokens(kit.settings->accounts()->dropbox()->token().value_or(""));
        ASSERT_TRUE(tokens);
        EXPECT_EQ(tokens->access, dropbox.accessToken()) << "the new token was not kept";
    }
}

TEST_F(DropboxTest, ARefusedRefreshSignsOutAndOtherRefreshErrorsKeepTheAccount)
{
    struct Case {
        bool refuse;
        int status;
        bool signedInAfter;
        QString told;
    };
    const QList<Case> cases = {
        {false, 503, true, "could not be renewed"},
        {true, 0, false, "no longer accepts the sign-in"},
    };
    for (const Case& c : cases) {
        kit.notices.shown.clear();
        signInDirectly(std::nullopt);
        dropbox.expireAccessToken();
        dropbox.refuseRefresh(c.refuse);
        dropbox.setRefreshStatus(c.status);
        upload(QStringLiteral("refused.png"), pattern(100));
        EXPECT_EQ(client.isSignedIn(), c.signedInAfter);
        EXPECT_TRUE(shownText().contains(c.told)) << shownText().toStdString();
        EXPECT_TRUE(kit.copied.isEmpty());
    }
    EXPECT_TRUE(dropbox.files().isEmpty());
}

TEST_F(DropboxTest, AnUploadWithoutASignInEndsAtOnceAndSaysSo)
{
    // The account marked in use, but no token was ever stored (or it was signed out).
    kit.settings->accounts()->dropbox()->setIsNull(false);
    upload(QStringLiteral("nobody.png"), pattern(100));
    EXPECT_TRUE(pipeline->manager().getQueue().empty()) << "the queue hangs";
    EXPECT_TRUE(shownText().contains("Not signed in to Dropbox")) << shownText().toStdString();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST_F(DropboxTest, StoppingOneUploadLeavesTheOtherRunning)
{
    signInDirectly(std::nullopt);
    dropbox.setContentDelay(1500);
    auto first = handlerFor(QStringLiteral("first.png"), pattern(200));
    auto second = handlerFor(QStringLiteral("second.png"), pattern(200));
    first->setQueueDeleg(&pipeline->manager());
    second->setQueueDeleg(&pipeline->manager());
    first->start();
    second->start();
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/content/2/files/upload") == 2; }, 10000));
    first->stop();
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    ASSERT_TRUE(waitUntil([&] { return !second->isActive(); }, 10000));
    runEventsFor(900);
    ASSERT_EQ(kit.copied.size(), 1) << shownText().toStdString();
    EXPECT_TRUE(kit.copied.first().endsWith("/second.png"));
    EXPECT_EQ(kit.notices.count("text") + kit.notices.count("apiError"), 0) << shownText().toStdString();
}

TEST_F(DropboxTest, AnItemAtTheBoundIsRefusedAndNothingIsSent)
{
    signInDirectly(std::nullopt);
    const QString path = kit.writeFile(QStringLiteral("huge.mov"), QByteArray());
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
        // Sparse: no disk space is taken.
        ASSERT_TRUE(huge.resize(TRUploadDropboxHandler::sizeBound));
    }
    auto object = TRUploadObject::initWithFilepath(path, kit.objects);
    ASSERT_TRUE(object);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadDropboxHandler>(
        object, pipeline->environment(), &pipeline->links(), client);
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 10000));
    runEventsFor(300);
    EXPECT_TRUE(shownText().contains("larger than 350 GB")) << shownText().toStdString();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(kit.copied.isEmpty());
}

TEST_F(DropboxTest, ALargeFileGoesInPartsAndADroppedConnectionResumes)
{
    FaultProxy proxy(server.port());
    dropbox.setContentBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(proxy.port())));
    kit.pointAt(dropbox.endpoints());
    pipeline = kit.makePipeline();
    signInDirectly(QStringLiteral("/Big"));
    const qint64 size = 300LL * 1024 * 1024 + 12345;
    const QString path = kit.writeFile(QStringLiteral("big.bin"), QByteArray());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block = pattern(16 * 1024 * 1024 + 7);
        for (qint64 written = 0; written < size; written += block.size())
            ASSERT_GT(file.write(block.left(std::min<qint64>(block.size(), size - written))), 0);
    }
    // The first connection is cut in the middle of a part; later ones pass.
    proxy.setMode(FaultProxy::Mode::Drop, 100LL * 1024 * 1024 + 3 * 1024 * 1024 + 77);
    auto object = TRUploadObject::initWithFilepath(path, kit.objects);
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadDropboxHandler>(
        object, pipeline->environment(), &pipeline->links(), client);
    handler->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(handler);
    const bool done = waitUntil(
        [&] {
            if (proxy.connections() >= 2)
                proxy.setMode(FaultProxy::Mode::Pass);
            // The fake keeps every request it took: let the parts go.
            server.clearRequests();
            return pipeline->manager().getQueue().empty();
        },
        120000);
    ASSERT_TRUE(done);
    runEventsFor(900);
    EXPECT_GE(proxy.connections(), 2) << "no connection was cut";
    const auto files = dropbox.files();
    ASSERT_TRUE(files.contains("/Big/big.bin")) << shownText().toStdString();
    const QByteArray& stored = files.value("/Big/big.bin");
    ASSERT_EQ(stored.size(), size);
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored == source.readAll()) << "the bytes differ";
    EXPECT_GE(dropbox.sessionAppends(), int(size / TRUploadDropboxHandler::partSize) - 1);
    EXPECT_EQ(kit.copied.size(), 1);
}

TEST_F(DropboxTest, APartTheServerStumbledOnIsSentAgainOrSkippedWhenItArrived)
{
    struct Case {
        int failures;
        bool kept; // the server took the part although it answered with an error
        bool arrives;
    };
    const QList<Case> cases = {
        {1, false, true}, // sent again
        {1, true, true}, // Dropbox names what it holds ("incorrect offset") and the upload goes on from there
        {TRUploadDropboxHandler::maximumRetries + 1, false, false}, // no progress: the upload ends, shown
    };
    const qint64 size = TRUploadDropboxHandler::partSize + 4321;
    const QByteArray bytes = pattern(size);
    int n = 0;
    for (const Case& c : cases) {
        kit.notices.shown.clear();
        kit.copied.clear();
        signInDirectly(QStringLiteral("/Parts"));
        dropbox.failAppends(c.failures, c.kept);
        const QString name = QStringLiteral("parts%1.bin").arg(++n);
        upload(name, bytes);
        const auto files = dropbox.files();
        EXPECT_EQ(files.contains("/Parts/" + name), c.arrives) << shownText().toStdString();
        if (c.arrives) {
            EXPECT_TRUE(files.value("/Parts/" + name) == bytes) << "the bytes differ";
            EXPECT_EQ(kit.copied.size(), 1);
        } else {
            EXPECT_TRUE(kit.copied.isEmpty());
            EXPECT_TRUE(shownText().contains("internal_error")) << shownText().toStdString();
        }
        dropbox.failAppends(0, false);
    }
    EXPECT_TRUE(kit.logText().contains("resuming"));
}

TEST_F(DropboxTest, TheListerShowsFoldersWithoutDotsAndTellsAMissingFolder)
{
    signInDirectly(std::nullopt);
    dropbox.addFolder("/Work/Photos");
    dropbox.addFolder("/Work/Drafts");
    dropbox.addFolder("/Work/holiday.2019");
    dropbox.addFile("/Work/notes.txt", "x");
    dropbox.addFile("/Work/Archive", "a file without a dot");
    struct Case {
        QString path;
        TRDropboxFolderLister::Outcome outcome;
        QStringList folders;
    };
    const QList<Case> cases = {
        {"/", TRDropboxFolderLister::Outcome::Listed, {"Work"}},
        {"/Work/", TRDropboxFolderLister::Outcome::Listed, {"Photos", "Drafts"}},
        {"/Work/Photos", TRDropboxFolderLister::Outcome::Listed, {}},
        {"/Nope", TRDropboxFolderLister::Outcome::NotFound, {}},
    };
    for (const Case& c : cases) {
        TRDropboxFolderLister lister(kit.environment, client);
        std::optional<std::pair<TRDropboxFolderLister::Outcome, QStringList>> answer;
        lister.list(c.path, [&](TRDropboxFolderLister::Outcome outcome, const QStringList& folders, const QString&) {
            answer = {outcome, folders};
        });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 10000)) << c.path.toStdString();
        EXPECT_EQ(answer->first, c.outcome) << c.path.toStdString();
        QStringList got = answer->second, want = c.folders;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.path.toStdString();
    }
}

} // namespace tavrilen::test
