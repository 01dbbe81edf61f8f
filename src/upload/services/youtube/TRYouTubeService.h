#pragma once

#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "upload/services/youtube/TRYouTubeVideo.h"

#include <QObject>

#include <map>
#include <memory>

class TRLogManager;
class TRUploadObject;
class TRUploadPipeline;

// YouTube for the video viewer: the Google sign-in kept in its own keyring item
// ("OAuth2 Tavrilen: google", YouTube's upload scope), and the uploads of service 12, each
// with the details the user gave for its movie. Main thread.
class TRYouTubeService : public QObject {
    Q_OBJECT
public:
    static inline const QString keyringService = QStringLiteral("OAuth2 Tavrilen: google");
    static inline const QString scope
        = QStringLiteral("https://www.googleapis.com/auth/youtube.upload openid email");

    TRYouTubeService(TRGoogleDriveSignIn::Environment environment, QObject* parent = nullptr);
    ~TRYouTubeService() override;

    // Service 12 in the pipeline's factory; the pipeline outlives this.
    void registerIn(TRUploadPipeline& pipeline);

    TRGoogleDriveSignIn& signIn() { return m_signIn; }
    // Removes the sign-in from the keyring and notes it in the activity log.
    void signOut();
    // The details the next upload of the object goes with.
    void setVideo(const TRUploadObject* object, TRYouTubeVideo video);

private:
    TRYouTubeVideo takeVideo(const TRUploadObject* object);

    TRLogManager* m_log = nullptr;
    TRGoogleDriveSignIn m_signIn;
    std::map<const TRUploadObject*, TRYouTubeVideo> m_videos;
};
