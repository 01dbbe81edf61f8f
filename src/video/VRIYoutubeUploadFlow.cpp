/*
 * Takes an upload from the form to the sender. The first show creates the form and later ones
 * reuse it; the form reports its buttons through the protocol methods. On Upload the details are
 * copied and the form hidden, then the movie is sent at once or after a successful sign-in. The
 * service and the callbacks come in the environment and are tested for null before use.
 */
#include "video/VRIYoutubeUploadFlow.h"

#include "foundation/TRStrings.h"
#include "upload/services/youtube/TRYouTubeService.h"
#include "video/VRIYoutubeUploadView.h"

#include <QWidget>

VRIYoutubeUploadFlow::VRIYoutubeUploadFlow(Environment environment)
    : m_env(std::move(environment))
{
}

VRIYoutubeUploadFlow::~VRIYoutubeUploadFlow() = default;

VRIYoutubeUploadView* VRIYoutubeUploadFlow::form() const
{
    return m_form;
}

void VRIYoutubeUploadFlow::show()
{
    if (!m_env.youtube) {
        if (m_env.tell)
            m_env.tell(QStringLiteral("YouTube"), TRStrings::getSystemLanguage() == 1
                                                      ? QStringLiteral("Загрузка на YouTube недоступна.")
                                                      : QStringLiteral("YouTube uploads are not available."));
        return;
    }
    // The QPointer turns null if the viewer deletes the form, its child, so the next showing
    // builds a new one.
    if (!m_form) {
        TRYouTubeService* youtube = m_env.youtube;
        // The callback captures the service, not the flow, so the service must live as long as the
        // form can ask for the account.
        m_form = new VRIYoutubeUploadView([youtube] { return youtube->signIn().userEmail(); }, m_env.viewer);
        m_form->setDelegate(this);
    }
    // Only an empty box gets the movie's title, so text already typed stays.
    if (m_form->getTitleString().isEmpty() && m_env.movieTitle)
        m_form->setTitle(m_env.movieTitle());
    if (m_env.viewer) {
        const QSize size(VRIYoutubeUploadView::formWidth, VRIYoutubeUploadView::formHeight);
        // In the viewer's own coordinates: a viewer of 800 by 600 puts the form at (235, 142).
        m_form->setGeometry(QRect(
            QPoint((m_env.viewer->width() - size.width()) / 2, (m_env.viewer->height() - size.height()) / 2), size));
    }
    m_form->showView();
}

void VRIYoutubeUploadFlow::cancelButtonPressed()
{
    if (m_form)
        m_form->hide();
}

void VRIYoutubeUploadFlow::signoutButtonPressed()
{
    if (m_env.youtube)
        m_env.youtube->signOut();
}

void VRIYoutubeUploadFlow::uploadButtonPressed()
{
    if (!m_form || !m_env.youtube)
        return;
    // Copied now because the form empties its boxes as soon as this method returns, while the
    // sign-in may answer later.
    TRYouTubeVideo video;
    video.title = m_form->getTitleString();
    video.description = m_form->getDescriptionString();
    video.tags = m_form->getTagsString();
    video.privacy = m_form->getPrivacyString();
    m_form->hide();
    TRGoogleDriveSignIn& signIn = m_env.youtube->signIn();
    if (signIn.isSignedIn()) {
        if (m_env.send)
            m_env.send(video);
        return;
    }
    // Signed out: Google's sign-in first; the movie goes once it succeeded, nothing otherwise.
    QPointer<VRIYoutubeUploadFlow> self(this);
    signIn.showSignIn(m_env.viewer ? m_env.viewer->windowHandle() : nullptr,
                      [self, video](bool signedIn, const QString& error) {
                          // The flow may be destroyed before the sign-in answers; the answer is
                          // then dropped.
                          if (!self)
                              return;
                          if (signedIn) {
                              if (self->m_env.send)
                                  self->m_env.send(video);
                          } else if (!error.isEmpty() && self->m_env.tell) {
                              // A sign-in that fails without an error text ends silently.
                              self->m_env.tell(QStringLiteral("YouTube"), error);
                          }
                      });
}
