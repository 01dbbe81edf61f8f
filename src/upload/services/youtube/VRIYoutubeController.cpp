#include "upload/services/youtube/VRIYoutubeController.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRProgress.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"

VRIYoutubeController::VRIYoutubeController(std::shared_ptr<TRUploadObject> object,
                                           const TRUploadEnvironment& environment, TRURLHandler* links,
                                           TRGoogleDriveSignIn& signIn, TRYouTubeVideo video)
    : TRGoogleResumableUpload(std::move(object), environment, links, signIn)
    , m_video(std::move(video))
{
}

VRIYoutubeController::~VRIYoutubeController() = default;

QUrl VRIYoutubeController::watchLink(const QUrl& watchPage, const QString& videoId)
{
    return TRCloudHTTP::withQuery(watchPage, {{QStringLiteral("v"), videoId}});
}

TRProgress VRIYoutubeController::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    if (m_curProgress < 1.0)
        return TRProgress::instanceWithSingleProgress(m_curProgress, QStringLiteral("Uploading"), QStringLiteral("movie"));
    return TRGoogleResumableUpload::currentProgress();
}

QString VRIYoutubeController::logName() const
{
    return QStringLiteral("YouTube Upload");
}

void VRIYoutubeController::openSession()
{
    if (m_environment.analytics)
        m_environment.analytics->videoPlayerYoutubeButtonClick();
    const QUrl url = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::googleUpload, QStringLiteral("/youtube/v3/videos")),
        {{QStringLiteral("uploadType"), QStringLiteral("resumable")},
         {QStringLiteral("part"), QStringLiteral("snippet,status")}});
    openSessionAt(url, m_video.resource(m_environment.endpoints->url(TREndpoints::makerSite).toString()));
}

void VRIYoutubeController::uploaded(const QJsonObject& video)
{
    const QString id = video.value(QStringLiteral("id")).toString();
    if (id.isEmpty()) {
        failUpload(QStringLiteral("YouTube's answer named no video"));
        return;
    }
    const QString link = watchLink(m_environment.endpoints->url(TREndpoints::youtubeWatch), id).toString();
    setProgress(1.0);
    m_environment.log->addActivity(QStringLiteral("YouTube upload finished"), TR_LOG_ORIGIN);
    if (m_environment.analytics)
        m_environment.analytics->videoPlayerYoutubeSuccess();
    // The watch link always reaches the clipboard, whatever the after-upload step does.
    const int action = m_environment.settings->afterUploadCopyLink();
    if (action != 1 && action != 2 && m_environment.copyText)
        m_environment.copyText(link);
    deliverLink(link, QStringLiteral("YouTube"), false);
    stop();
}
