// YouTube against the Google fake: the browser sign-in kept in its own keyring item, the
// video resource and bytes of the resumable videos.insert, the watch link on the clipboard and
// in the history, resumption after connections cut in the middle of a piece, and a signed-out
// upload that fails aloud.
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeGoogleDrive.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "upload/services/youtube/TRYouTubeService.h"
#include "upload/services/youtube/VRIYoutubeController.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace youtube_net_test {

QByteArray movieBytes(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 31 + i / 4099) & 0xFF);
    return data;
}

class YouTubeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt(google.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
        makeService();
    }
    void TearDown() override
    {
        EXPECT_EQ(google.problems(), QStringList());
        kit.settings->flushSettings();
        const QByteArray written = kit.logText();
        for (const QString& secret : {google.accessToken(), google.refreshToken(), FakeGoogleDrive::clientSecret})
            if (!secret.isEmpty()) {
                EXPECT_FALSE(written.contains(secret.toUtf8())) << "a secret reached the logs or settings";
            }
    }
    void makeService()
    {
        service = std::make_unique<TRYouTubeService>(TRGoogleDriveSignIn::Environment{
            kit.environment, kit.keychain, [this] { return sheets.make(); },
            [] { return FakeGoogleDrive::clientId; }, [] { return FakeGoogleDrive::clientSecret; }});
        service->registerIn(*pipeline);
    }
    // Tokens as an earlier sign-in left them in YouTube's keyring item.
    void rememberSignIn()
    {
        google.issueTokens();
        const QJsonObject item{{"access_token", google.accessToken()},
                               {"refresh_token", google.refreshToken()},
                               {"expires_at", double(QDateTime::currentSecsSinceEpoch() + 3000)},
                               {"email", FakeGoogleDrive::email}};
        kit.keychain->storeGenericPassword(TRYouTubeService::keyringService, TRGoogleDriveSignIn::keyringAccount,
                                           QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)));
        makeService();
    }
    // Sends the movie file through the queue as the viewer does, and waits for the end.
    void upload(const QString& path, const TRYouTubeVideo& video, qint64 chunk = 0, int timeoutMs = 30000)
    {
        auto object = TRUploadObject::initWithFilepath(path, kit.objects);
        service->setVideo(object.get(), video);
        if (chunk) {
            auto handler = TRUploadConnectionHandler::instanceWithUploadObject<VRIYoutubeController>(
                object, pipeline->environment(), &pipeline->links(), service->signIn(), video);
            handler->setChunkSize(chunk);
            handler->setQueueDeleg(&pipeline->manager());
            pipeline->manager().addHandlerToQueue(handler);
        } else {
            ASSERT_TRUE(pipeline->manager().uploadObject(object, 12));
        }
        EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, timeoutMs));
        runEventsFor(1200);
    }
    QString shownText() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.text;
        return texts.join('\n');
    }

    HttpsFake server;
    FakeGoogleDrive google{server};
    UploadTestKit kit;
    BrowserSheets sheets;
    std::unique_ptr<TRUploadPipeline> pipeline;
    std::unique_ptr<TRYouTubeService> service;
};

TEST_F(YouTubeTest, SignInInTheBrowserKeepsTheTokensInYouTubesOwnKeyringItem)
{
    TRGoogleDriveSignIn& signIn = service->signIn();
    EXPECT_FALSE(signIn.isSignedIn());
    std::optional<bool> result;
    signIn.showSignIn(nullptr, [&](bool ok, const QString&) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(*result);
    EXPECT_EQ(signIn.userEmail(), FakeGoogleDrive::email);
    ASSERT_FALSE(sheets.browser.visited().isEmpty());
    const QUrlQuery asked(sheets.browser.visited().first());
    EXPECT_EQ(asked.queryItemValue("scope", QUrl::FullyDecoded), TRYouTubeService::scope);
    EXPECT_EQ(sheets.browser.visited().last().host(), "127.0.0.1");
    const auto item = kit.keychain->findGenericPassword(TRYouTubeService::keyringService,
                                                        TRGoogleDriveSignIn::keyringAccount);
    ASSERT_TRUE(item.ok());
    EXPECT_TRUE(item.password.contains(google.refreshToken()));
    // Drive's sign-in is another matter: YouTube leaves it alone.
    EXPECT_FALSE(kit.keychain->findGenericPassword(TRGoogleDriveSignIn::keyringService,
                                                   TRGoogleDriveSignIn::keyringAccount)
                     .ok());

    // The next start finds it; signing out forgets it in the keyring too and says so in the log.
    makeService();
    EXPECT_TRUE(service->signIn().isSignedIn());
    service->signOut();
    makeService();
    EXPECT_FALSE(service->signIn().isSignedIn());
    EXPECT_TRUE(kit.logText().contains("Youtube signed out"));
}

TEST_F(YouTubeTest, TheVideoResourceCarriesTheDetailsAndTheWatchLinkIsCopied)
{
    rememberSignIn();
    const QString footer = "\n\n\nMade with Tavrilen - " + kit.endpoints.url(TREndpoints::makerSite).toString();
    struct Case {
        TRYouTubeVideo video;
        QString title;
        QString description;
        QStringList tags;
        QString privacy;
    };
    const QList<Case> cases{
        {{QString(), QString(), QString(), std::nullopt}, "Tavrilen video", footer, {"tavrilen", "webcam"}, "public"},
        {{"Кошка на окне", "Line one\nline two", "cats", "unlisted"},
         "Кошка на окне", "Line one\nline two" + footer, {"tavrilen", "webcam", "cats"}, "unlisted"},
        {{"Demo", QString(), "a, b,,c", "private"}, "Demo", footer, {"tavrilen", "webcam", "a", " b", "", "c"}, "private"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QByteArray content = movieBytes(300 * 1024 + n);
        upload(kit.writeFile(QStringLiteral("movie%1.mp4").arg(n), content), c.video);
        const auto videos = google.uploads();
        ASSERT_EQ(videos.size(), n + 1);
        const QJsonObject resource = videos.last().resource;
        const QJsonObject snippet = resource.value("snippet").toObject();
        EXPECT_EQ(snippet.value("title").toString(), c.title);
        EXPECT_EQ(snippet.value("description").toString(), c.description);
        QStringList tags;
        for (const QJsonValue& tag : snippet.value("tags").toArray())
            tags << tag.toString();
        EXPECT_EQ(tags, c.tags);
        EXPECT_FALSE(snippet.contains("categoryId"));
        EXPECT_EQ(resource.value("status").toObject().value("privacyStatus").toString(), c.privacy);
        EXPECT_EQ(videos.last().mimeType, "video/mp4");
        EXPECT_EQ(videos.last().content, content);
        const QString link = "https://www.youtube.test/watch?v=" + videos.last().id;
        ASSERT_FALSE(kit.copied.isEmpty());
        EXPECT_EQ(kit.copied.last(), link);
        ASSERT_EQ(kit.historyLines().size(), n + 1);
        EXPECT_TRUE(kit.historyLines().first().contains(link)) << kit.historyLines().first().toStdString();
        ++n;
    }
}

TEST_F(YouTubeTest, TheWatchLinkReachesTheClipboardWhateverTheAfterUploadStep)
{
    rememberSignIn();
    kit.settings->setAfterUploadCopyLink(0);
    upload(kit.writeFile("movie.mp4", movieBytes(1000)), {});
    ASSERT_EQ(google.uploads().size(), 1);
    EXPECT_EQ(kit.copied, QStringList{"https://www.youtube.test/watch?v=" + google.uploads()[0].id});
}

TEST_F(YouTubeTest, ALargeMovieCutInTheMiddleOfPiecesResumesFromYouTubesRange)
{
    FaultProxy proxy(server.port());
    google.setUploadBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(proxy.port())));
    // Each piece (8 MiB, on a connection of its own) is cut after 6 MiB.
    proxy.setMode(FaultProxy::Mode::Drop, 6 * 1024 * 1024);
    rememberSignIn();
    const QByteArray content = movieBytes(200 * 1024 * 1024 + 4321);
    const QString path = kit.writeFile("long.mp4", content);
    upload(path, {QStringLiteral("Long"), {}, {}, {}}, 0, 240000);
    ASSERT_EQ(google.uploads().size(), 1);
    EXPECT_TRUE(google.uploads()[0].content == content) << "the bytes at YouTube differ from the movie";
    EXPECT_GT(proxy.connections(), 3) << "no connection was cut";
    EXPECT_GT(google.statusQuestions(), 3) << "YouTube was not asked what it holds";
    // Resumed from YouTube's range, not started over.
    EXPECT_LT(google.bytesReceived(), qint64(content.size()) * 5 / 4);
    EXPECT_EQ(kit.copied.size(), 1);
}

TEST_F(YouTubeTest, SignedOutTheUploadFailsAloudAndSendsNothing)
{
    upload(kit.writeFile("movie.mp4", movieBytes(1000)), {});
    EXPECT_TRUE(google.uploads().isEmpty());
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_TRUE(shownText().contains("YouTube")) << shownText().toStdString();
    EXPECT_TRUE(kit.logText().contains("YouTube Upload"));
}

} // namespace youtube_net_test

} // namespace tavrilen::test
