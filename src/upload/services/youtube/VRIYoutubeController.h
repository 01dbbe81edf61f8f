#pragma once

#include "upload/services/googledrive/TRGoogleResumableUpload.h"
#include "upload/services/youtube/TRYouTubeVideo.h"

// Uploads a movie to the signed-in user's YouTube channel (service 12) with the Data API's
// resumable "videos.insert": the video resource (snippet and status) opens the session, the
// bytes follow in pieces, and a dropped piece resumes from the range YouTube reports. The
// watch link goes to the history and always to the clipboard; a failure is logged and shown.
class VRIYoutubeController : public TRGoogleResumableUpload {
    Q_OBJECT
public:
    VRIYoutubeController(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                         TRURLHandler* links, TRGoogleDriveSignIn& signIn, TRYouTubeVideo video);
    ~VRIYoutubeController() override;

    std::optional<int> serviceNumber() const override { return 12; }
    TRProgress currentProgress() const override;

    // The watch page of a video.
    static QUrl watchLink(const QUrl& watchPage, const QString& videoId);

private:
    void openSession() override;
    void uploaded(const QJsonObject& video) override;
    QString logName() const override;

    TRYouTubeVideo m_video;
};
