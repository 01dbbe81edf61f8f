#pragma once

#include "upload/services/youtube/TRYouTubeVideo.h"
#include "video/VRIYoutubeViewProtocol.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class TRYouTubeService;
class VRIYoutubeUploadView;

// The viewer's way to YouTube: the upload form over the viewer, then, once Upload is pressed,
// the Google sign-in in the browser when no account is signed in, and the movie with the
// form's details handed to the upload (which sends the trimmed movie). Sign out from the form
// removes the sign-in from the keyring.
class VRIYoutubeUploadFlow : public QObject, public VRIYoutubeViewProtocol {
    Q_OBJECT
public:
    struct Environment {
        QWidget* viewer = nullptr;
        TRYouTubeService* youtube = nullptr;
        // Sends the viewer's movie with the details.
        std::function<void(const TRYouTubeVideo& video)> send;
        // The movie's title as the viewer shows it.
        std::function<QString()> movieTitle;
        std::function<void(const QString& title, const QString& text)> tell;
    };

    explicit VRIYoutubeUploadFlow(Environment environment);
    ~VRIYoutubeUploadFlow() override;

    // Shows the form centred over the viewer.
    void show();
    VRIYoutubeUploadView* form() const;

    void cancelButtonPressed() override;
    void signoutButtonPressed() override;
    void uploadButtonPressed() override;

private:
    Environment m_env;
    QPointer<VRIYoutubeUploadView> m_form;
};
