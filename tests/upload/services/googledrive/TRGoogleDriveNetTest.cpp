// The Google Drive sign-in, upload and folder queries against the Drive fake: the sign-in in a
// (stub) browser with PKCE and state, tokens in the keyring only, refresh before expiry and
// after a refusal, a refused refresh signing out with a message, the link forms and public
// files, resumption after dropped connections and server errors, and folder answers that tell
// a missing folder from a passing failure.
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/SecretWatch.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRServerManager.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/googledrive/SignedInDrive.h"
#include "upload/services/googledrive/TRGoogleDriveFolders.h"
#include "upload/services/googledrive/TRUploadGoogleDrive.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

class GoogleDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt(drive.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void TearDown() override
    {
        EXPECT_EQ(drive.problems(), QStringList());
        const QByteArray written = kit.logText();
        for (const QString& secret : {drive.accessToken(), drive.refreshToken(), FakeGoogleDrive::clientSecret}) {
            if (!secret.isEmpty()) {
                EXPECT_FALSE(written.contains(secret.toUtf8())) << "a secret reached the logs or settings";
            }
        }
    }
    // Uploads the bytes and waits until the handler has finished.
    std::shared_ptr<TRUploadGoogleDrive> upload(const QByteArray& bytes, qint64 chunk = 0, int shareService = 0)
    {
        auto object = TRUploadObject::initWithFilepath(kit.writeFile("shot.png", bytes), kit.objects);
        object->setShareService(shareService);
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadGoogleDrive>(
            object, pipeline->environment(), &pipeline->links(), *signedIn.signIn);
        if (chunk)
            handler->setChunkSize(chunk);
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
        runEventsFor(1200);
        return handler;
    }
    static QByteArray bytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 37 + i / 1013) & 0xFF);
        return data;
    }
    QString shownText() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.text;
        return texts.join('\n');
    }

    HttpsFake server;
    FakeGoogleDrive drive{server};
    UploadTestKit kit;
    SignedInDrive signedIn{kit, drive};
    std::unique_ptr<TRUploadPipeline> pipeline;
};

TEST_F(GoogleDriveTest, SignInInTheBrowserKeepsTheTokensInTheKeyringOnly)
{
    TRGoogleDriveSignIn& signIn = signedIn.make();
    EXPECT_FALSE(signIn.isSignedIn());
    std::optional<bool> result;
    signIn.showSignIn(nullptr, [&](bool ok, const QString&) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE(*result);
    EXPECT_TRUE(signIn.isSignedIn());
    EXPECT_EQ(signIn.userEmail(), FakeGoogleDrive::email);
    // The browser went to Google's page, and came back to this computer.
    ASSERT_FALSE(signedIn.sheets.browser.visited().isEmpty());
    EXPECT_EQ(signedIn.sheets.browser.visited().first().path(), "/o/oauth2/v2/auth");
    EXPECT_EQ(signedIn.sheets.browser.visited().last().host(), "127.0.0.1");
    const auto item = kit.keychain->findGenericPassword(TRGoogleDriveSignIn::keyringService,
                                                        TRGoogleDriveSignIn::keyringAccount);
    ASSERT_TRUE(item.ok());
    EXPECT_TRUE(item.password.contains(drive.refreshToken()));
    kit.settings->flushSettings();
    EXPECT_FALSE(kit.logText().contains(drive.accessToken().toUtf8()));

    // The next start of the program finds the sign-in; signing out forgets it there too.
    TRGoogleDriveSignIn& again = signedIn.make();
    EXPECT_TRUE(again.isSignedIn());
    again.signOut();
    EXPECT_FALSE(again.isSignedIn());
    EXPECT_FALSE(signedIn.make().isSignedIn());
}

TEST_F(GoogleDriveTest, ASignInInAKeyringLockedAtStartIsFoundOnceItIsUnlocked)
{
    signedIn.rememberSignIn();
    kit.fakeKeychain.refuseWith = TRKeychain::Status::KeyringLocked;
    TRGoogleDriveSignIn& signIn = signedIn.make();
    EXPECT_FALSE(signIn.isSignedIn());
    kit.fakeKeychain.refuseWith = TRKeychain::Status::Ok;
    EXPECT_TRUE(signIn.isSignedIn());
    EXPECT_EQ(signIn.userEmail(), FakeGoogleDrive::email);
}

TEST_F(GoogleDriveTest, ARefusedOrCancelledSignInLeavesTheUserSignedOut)
{
    drive.setDenySignIn(true);
    TRGoogleDriveSignIn& signIn = signedIn.make();
    std::optional<QString> error;
    signIn.showSignIn(nullptr, [&](bool, const QString& why) { error = why; });
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }, 10000));
    EXPECT_TRUE(error->contains("access_denied")) << error->toStdString();
    EXPECT_FALSE(signIn.isSignedIn());

    // Another page sending the browser back with a state of its own: nothing is exchanged.
    drive.setDenySignIn(false);
    error.reset();
    signIn.showSignIn(nullptr, [&](bool, const QString& why) { error = why; });
    ASSERT_NE(signedIn.sheets.newest, nullptr);
    const QUrl redirect = signedIn.sheets.newest->loaded();
    QUrl forged(QUrlQuery(redirect).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    forged.setQuery("code=4/stolen&state=not-the-one");
    signedIn.sheets.newest->offerURL(forged);
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }, 10000));
    EXPECT_TRUE(error->contains("state")) << error->toStdString();
    EXPECT_FALSE(signIn.isSignedIn());
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/token") << "a code was exchanged";
}

TEST_F(GoogleDriveTest, ATokenAboutToExpireIsRefreshedBeforeTheUpload)
{
    signedIn.rememberSignIn(30);
    signedIn.make();
    const QString old = drive.accessToken();
    const QByteArray content = bytes(5000);
    upload(content);
    EXPECT_EQ(drive.refreshes(), 1);
    ASSERT_EQ(drive.uploads().size(), 1);
    EXPECT_EQ(drive.uploads()[0].content, content);
    EXPECT_NE(drive.accessToken(), old);
    EXPECT_EQ(kit.copied.size(), 1);
}

TEST_F(GoogleDriveTest, ARefusedTokenIsRefreshedOnceAndTheUploadGoesOn)
{
    signedIn.rememberSignIn();
    signedIn.make();
    drive.expireAccessToken();
    upload(bytes(3000));
    EXPECT_EQ(drive.refreshes(), 1);
    EXPECT_EQ(drive.uploads().size(), 1);
    EXPECT_EQ(kit.copied.size(), 1);
}

TEST_F(GoogleDriveTest, ARefusedRefreshSignsOutAndTellsTheUser)
{
    signedIn.rememberSignIn();
    TRGoogleDriveSignIn& signIn = signedIn.make();
    drive.expireAccessToken();
    drive.setRefuseRefresh(true);
    upload(bytes(3000));
    EXPECT_TRUE(drive.uploads().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_FALSE(signIn.isSignedIn());
    EXPECT_FALSE(kit.keychain
                     ->findGenericPassword(TRGoogleDriveSignIn::keyringService, TRGoogleDriveSignIn::keyringAccount)
                     .ok());
    EXPECT_TRUE(shownText().contains("sign in again")) << shownText().toStdString();
}

struct LinkCase {
    int afterUpload;
    bool publicLinks;
    bool direct;
    bool madePublic;
};

class GoogleDriveLinkTest : public GoogleDriveTest, public ::testing::WithParamInterface<LinkCase> { };

TEST_P(GoogleDriveLinkTest, TheLinkAndTheFilesAccessFollowTheSettings)
{
    const LinkCase row = GetParam();
    kit.settings->setAfterUploadCopyLink(row.afterUpload);
    kit.settings->setGoogleDriveLinksArePublic(row.publicLinks);
    signedIn.rememberSignIn();
    signedIn.make();
    upload(bytes(2048));
    const auto files = drive.uploads();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].publicRead, row.madePublic);
    EXPECT_EQ(kit.historyLines().size(), 1);
    const QString expected = row.direct ? "https://docs.google.test/uc?id=" + files[0].id
                                        : "https://drive.google.test/file/d/" + files[0].id + "/view?usp=drivesdk";
    if (row.afterUpload == 0)
        EXPECT_TRUE(kit.copied.isEmpty());
    else
        EXPECT_EQ(kit.copied, QStringList{expected});
}

INSTANTIATE_TEST_SUITE_P(Links, GoogleDriveLinkTest,
                         ::testing::Values(LinkCase{1, false, false, false}, LinkCase{1, true, false, true},
                                           LinkCase{2, false, true, true}, LinkCase{0, true, false, true}));

TEST_F(GoogleDriveTest, AnItemToShareGoesToTheSharePage)
{
    signedIn.rememberSignIn();
    signedIn.make();
    upload(bytes(1024), 0, 1);
    ASSERT_EQ(drive.uploads().size(), 1);
    ASSERT_EQ(kit.workspace.opened.size(), 1);
    EXPECT_EQ(kit.workspace.opened[0].host(), kit.endpoints.url(TREndpoints::facebookShare).host());
    EXPECT_TRUE(kit.workspace.opened[0].toString().contains(drive.uploads()[0].id)) << kit.workspace.opened[0].toString().toStdString();
}

TEST_F(GoogleDriveTest, AFailedPermissionIsShownAndLoggedAndTheLinkStillArrives)
{
    kit.settings->setGoogleDriveLinksArePublic(true);
    drive.setRefusePermission(true);
    signedIn.rememberSignIn();
    signedIn.make();
    upload(bytes(1024));
    ASSERT_EQ(drive.uploads().size(), 1);
    EXPECT_FALSE(drive.uploads()[0].publicRead);
    EXPECT_EQ(kit.copied.size(), 1);
    EXPECT_TRUE(shownText().contains("could not be made public")) << shownText().toStdString();
    EXPECT_TRUE(QJsonDocument(kit.log->errorLog()).toJson().contains("could not be made public"));
}

TEST_F(GoogleDriveTest, TheFileGoesIntoTheChosenFolderOrTheRoot)
{
    signedIn.rememberSignIn();
    signedIn.make();
    upload(bytes(100));
    const QString folder = drive.addFolder("Shots");
    kit.settings->accounts()->googleDrive()->setFolderId(folder);
    upload(bytes(200));
    const auto files = drive.uploads();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].parents, QStringList{"root"});
    EXPECT_EQ(files[1].parents, QStringList{folder});
}

TEST_F(GoogleDriveTest, ADroppedConnectionResumesWhereDriveStopped)
{
    // A piece is cut in its middle. Drive keeps what arrived of it (it then holds an offset
    // inside the piece), or a server that dies keeps nothing of it. Either way the program
    // asks before it goes on: the fake refuses a piece sent again unasked, or from anywhere but
    // where its bytes end.
    signedIn.rememberSignIn();
    signedIn.make();
    constexpr qint64 piece = 1024 * 1024;
    for (const bool keepCutPieces : {true, false}) {
        SCOPED_TRACE(keepCutPieces ? "the cut piece kept" : "the cut piece lost");
        drive.setKeepCutPieces(keepCutPieces);
        FaultProxy proxy(server.port());
        drive.setUploadBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(proxy.port())));
        proxy.setMode(FaultProxy::Mode::DropOnce, 700 * 1024);
        const int before = int(drive.uploads().size());
        const int questions = drive.statusQuestions();
        const int pieces = int(drive.pieceStarts().size());
        const qint64 received = drive.bytesReceived();
        kit.copied.clear();
        const QByteArray content = bytes(2 * 1024 * 1024 + 12345);
        upload(content, piece);
        ASSERT_EQ(drive.uploads().size(), before + 1);
        EXPECT_EQ(drive.uploads().last().content, content);
        EXPECT_GT(proxy.connections(), 1) << "no connection was cut";
        EXPECT_GT(drive.statusQuestions(), questions) << "Drive was never asked what it holds";
        // The first piece was cut, and the next one starts where Drive said it stood.
        const QList<qint64> starts = drive.pieceStarts().mid(pieces);
        ASSERT_GE(starts.size(), 2);
        EXPECT_EQ(starts[0], 0);
        if (keepCutPieces) {
            EXPECT_GT(starts[1], 0);
            EXPECT_NE(starts[1] % piece, 0) << "resumed at a piece boundary, not where Drive stood";
        } else {
            EXPECT_EQ(starts[1], 0);
        }
        // Resumed, not started over: what reached the server is little more than the file.
        EXPECT_LT(drive.bytesReceived() - received, qint64(content.size()) * 3 / 2);
        EXPECT_EQ(kit.copied.size(), 1);
        EXPECT_EQ(drive.problems(), QStringList());
    }
}

TEST_F(GoogleDriveTest, ServerErrorsOnAPieceAreAskedAboutAndSentAgain)
{
    signedIn.rememberSignIn();
    signedIn.make();
    drive.failChunks(503, 2);
    const QByteArray content = bytes(600 * 1024);
    upload(content, 256 * 1024);
    ASSERT_EQ(drive.uploads().size(), 1);
    EXPECT_EQ(drive.uploads()[0].content, content);
    EXPECT_EQ(kit.notices.count("success"), 1);
}

TEST_F(GoogleDriveTest, FolderAnswersTellAMissingFolderFromAPassingFailure)
{
    signedIn.rememberSignIn();
    TRGoogleDriveSignIn& signIn = signedIn.make();
    const QString mine = drive.addFolder("Shots");
    const QString inner = drive.addFolder("Inner", mine);
    const QString shared = drive.addFolder("Team's", "someone-elses", true, false);
    const QString gone = drive.addFolder("Old");
    drive.trash(gone);
    TRGoogleDriveFolders folders(kit.environment, signIn);

    auto names = [](const QJsonArray& files) {
        QStringList list;
        for (const QJsonValue& file : files)
            list << file.toObject().value("name").toString();
        list.sort();
        return list;
    };
    std::optional<QStringList> top, children;
    folders.listTop([&](TRGoogleDriveFolders::Outcome, const QJsonArray& files, const QString&) { top = names(files); });
    folders.listChildren(mine, [&](TRGoogleDriveFolders::Outcome, const QJsonArray& files, const QString&) {
        children = names(files);
    });
    ASSERT_TRUE(waitUntil([&] { return top && children; }));
    EXPECT_EQ(*top, (QStringList{"Shots", "Team's"}));
    EXPECT_EQ(*children, QStringList{"Inner"});
    Q_UNUSED(inner);
    Q_UNUSED(shared);

    struct Row {
        QString id;
        bool failing;
        TRGoogleDriveFolders::Outcome expected;
    };
    for (const Row& row : {Row{mine, false, TRGoogleDriveFolders::Outcome::Found},
                           Row{gone, false, TRGoogleDriveFolders::Outcome::NotFound},
                           Row{"never-was", false, TRGoogleDriveFolders::Outcome::NotFound},
                           Row{mine, true, TRGoogleDriveFolders::Outcome::Failed}}) {
        drive.setFailFolderReads(row.failing);
        std::optional<TRGoogleDriveFolders::Outcome> outcome;
        folders.getFolder(row.id, [&](TRGoogleDriveFolders::Outcome answer, const QJsonObject&, const QString&) {
            outcome = answer;
        });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(int(*outcome), int(row.expected)) << row.id.toStdString() << (row.failing ? " failing" : "");
    }
}

} // namespace

} // namespace tavrilen::test
