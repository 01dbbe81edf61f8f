#include "upload/services/youtube/TRYouTubeService.h"

#include "foundation/TRLogManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/youtube/VRIYoutubeController.h"

TRYouTubeService::TRYouTubeService(TRGoogleDriveSignIn::Environment environment, QObject* parent)
    : QObject(parent)
    , m_log(environment.uploads.log)
    , m_signIn(std::move(environment),
               TRGoogleDriveSignIn::Service{QStringLiteral("YouTube"), keyringService, scope})
{
}

TRYouTubeService::~TRYouTubeService() = default;

void TRYouTubeService::signOut()
{
    m_signIn.signOut();
    if (m_log)
        m_log->addActivity(QStringLiteral("Youtube signed out"), TR_LOG_ORIGIN);
}

void TRYouTubeService::setVideo(const TRUploadObject* object, TRYouTubeVideo video)
{
    m_videos[object] = std::move(video);
}

TRYouTubeVideo TRYouTubeService::takeVideo(const TRUploadObject* object)
{
    const auto found = m_videos.find(object);
    if (found == m_videos.end())
        return {};
    TRYouTubeVideo video = std::move(found->second);
    m_videos.erase(found);
    return video;
}

void TRYouTubeService::registerIn(TRUploadPipeline& pipeline)
{
    const TRUploadEnvironment* env = &pipeline.environment();
    TRURLHandler* links = &pipeline.links();
    pipeline.factory().registerService(u"youtube", [this, env, links](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<VRIYoutubeController>(
            object, *env, links, m_signIn, takeVideo(object.get()));
    });
}
