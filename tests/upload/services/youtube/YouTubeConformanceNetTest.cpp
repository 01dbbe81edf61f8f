// The YouTube upload joins the upload conformance table against the Google fake, through a
// relay that can cut the connection of the resumable session. The video's title is the item's,
// as the viewer's form starts with the movie's title.
#include "support/FakeGoogleDrive.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/conformance/UploadConformance.h"
#include "upload/services/FaultProxy.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "upload/services/youtube/TRYouTubeService.h"
#include "upload/services/youtube/VRIYoutubeController.h"

#include <QDateTime>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace youtube_conformance_test {

class YouTubeFixture : public UploadServiceFixture {
public:
    void setUp(UploadTestKit& kit) override
    {
        m_proxy = std::make_unique<FaultProxy>(m_server.port());
        m_google.setUploadBase(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_proxy->port())));
        kit.pointAt(m_google.endpoints());
        m_google.issueTokens();
        const QJsonObject item{{"access_token", m_google.accessToken()},
                               {"refresh_token", m_google.refreshToken()},
                               {"expires_at", double(QDateTime::currentSecsSinceEpoch() + 3000)},
                               {"email", FakeGoogleDrive::email}};
        kit.keychain->storeGenericPassword(TRYouTubeService::keyringService, TRGoogleDriveSignIn::keyringAccount,
                                           QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)));
        m_service = std::make_unique<TRYouTubeService>(TRGoogleDriveSignIn::Environment{
            kit.environment, kit.keychain, nullptr, [] { return FakeGoogleDrive::clientId; },
            [] { return FakeGoogleDrive::clientSecret; }});
    }
    void serve(Behaviour behaviour) override
    {
        m_proxy->setMode(FaultProxy::Mode::Pass);
        m_google.failChunks(503, 0);
        m_google.setUploadDelay(0);
        m_google.setKeepCutPieces(true);
        switch (behaviour) {
        case Behaviour::Normal:
            break;
        case Behaviour::ServerError:
            m_google.failChunks(503, 1000);
            break;
        case Behaviour::DropMidBody:
            // A server that dies in the middle keeps nothing to resume from.
            m_google.setKeepCutPieces(false);
            m_proxy->setMode(FaultProxy::Mode::Drop, 256 * 1024);
            break;
        case Behaviour::Slow:
            m_google.setUploadDelay(5000);
            break;
        case Behaviour::Hold:
            m_google.setUploadDelay(15000);
            break;
        }
    }
    void release() override
    {
        m_server.release();
        m_proxy->release();
    }
    std::shared_ptr<TRUploadConnectionHandler> makeHandler(TRUploadPipeline& pipeline,
                                                           const std::shared_ptr<TRUploadObject>& object) override
    {
        TRYouTubeVideo video;
        video.title = object->title();
        m_service->setVideo(object.get(), video);
        return UploadServiceFixture::makeHandler(pipeline, object);
    }
    int serviceNumber() const override { return 12; }
    void registerIn(TRUploadPipeline& pipeline) override { m_service->registerIn(pipeline); }
    QList<Stored> stored() const override
    {
        QList<Stored> videos;
        for (const auto& video : m_google.uploads())
            videos.append({video.name, video.content});
        return videos;
    }
    int requestsReceived() const override { return m_server.requestCount(); }
    QStringList problems() const override { return m_google.problems(); }
    QStringList secrets() const override
    {
        return {m_google.accessToken(), m_google.refreshToken(), FakeGoogleDrive::clientSecret};
    }

private:
    HttpsFake m_server;
    FakeGoogleDrive m_google{m_server};
    std::unique_ptr<FaultProxy> m_proxy;
    std::unique_ptr<TRYouTubeService> m_service;
};

} // namespace youtube_conformance_test

INSTANTIATE_TEST_SUITE_P(YouTube, UploadConformance,
                         ::testing::Values(UploadServiceRow{
                             "YouTube", [] { return std::make_unique<youtube_conformance_test::YouTubeFixture>(); }}),
                         [](const auto& info) { return info.param.name; });

} // namespace tavrilen::test
