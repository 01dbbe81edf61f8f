#include "preferences/services/TRCloudAccountPage.h"

#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "upload/TRUploadEnvironment.h"

#include <QWindow>

TRCloudAccountPage::TRCloudAccountPage(const TRUploadEnvironment& uploads, const Look& look, QSize size,
                                       QWidget* parent)
    : QWidget(parent)
    , m_uploads(uploads)
{
    resize(size);
    m_unauthView = TRCloudPageFaces::signInBlock(*this, size, look.title, look.feature, [this] { login(); });
    m_authView = new TRDirectoryChooserView(
        look.title,
        TRDirectoryChooserView::Environment{*this, [this](const QString& path) { saved(path); }, look.readOnlyPath,
                                            look.parentWithSlash, look.rowImage, look.rowsOpen},
        this);
    m_authView->setGeometry(QRect(QPoint(), size));
    m_authView->setProgressJobs(m_uploads.progressJobs, look.listing);
    m_authView->hide();
}

TRCloudAccountPage::~TRCloudAccountPage() = default;

void TRCloudAccountPage::setLogoutLine(TRServiceLogoutLine* line)
{
    m_line = line;
    if (m_line)
        m_line->logoutLabel()->setOnClick([this] {
            // The account went while the page was shown: the line signs in again.
            if (!signedInAs())
                return login();
            logout();
        });
    reloadCredentials();
}

void TRCloudAccountPage::reloadCredentials()
{
    if (!signedInAs()) {
        showSignedOut();
        return;
    }
    showSignedIn();
    reloadSignedIn();
}

void TRCloudAccountPage::showSignedOut()
{
    TRCloudPageFaces::showSignedOut(*m_unauthView, *m_authView, m_line);
}

void TRCloudAccountPage::showSignedIn()
{
    TRCloudPageFaces::showSignedIn(*m_unauthView, *m_authView, m_line, signedInAs().value_or(QString()));
    // Shown again: locked, and whatever was browsed but not saved is dropped.
    if (m_authView->isEditing())
        m_authView->save();
}

QWindow* TRCloudAccountPage::parentWindowHandle() const
{
    return window() ? window()->windowHandle() : nullptr;
}

TRCloudAccountPage::SignInDone TRCloudAccountPage::keepSignIn(std::unique_ptr<QObject> signIn, SignInDone answered)
{
    m_signIn = std::move(signIn);
    const int count = ++m_signInCount;
    m_signInJob = TRCloudPageFaces::signInJob(m_uploads, [this, count] {
        if (count == m_signInCount && m_signIn)
            m_signIn.release()->deleteLater();
    });
    QPointer<TRCloudAccountPage> self(this);
    return [self, count, answered](bool signedIn, const QString& error) {
        if (!self || count != self->m_signInCount)
            return;
        self->m_signInJob.reset();
        // Let go on a later turn: this runs inside the sign-in.
        if (self->m_signIn)
            self->m_signIn.release()->deleteLater();
        if (answered)
            answered(signedIn, error);
    };
}

TRCloudAccountPage::SignInDone TRCloudAccountPage::trackSignIn(std::function<void()> cancel, SignInDone answered)
{
    const int count = ++m_signInCount;
    m_signInJob = TRCloudPageFaces::signInJob(m_uploads, std::move(cancel));
    QPointer<TRCloudAccountPage> self(this);
    return [self, count, answered](bool signedIn, const QString& error) {
        if (!self || count != self->m_signInCount)
            return;
        self->m_signInJob.reset();
        if (answered)
            answered(signedIn, error);
    };
}

void TRCloudAccountPage::dropListing(QObject* lister)
{
    for (auto it = m_listings.begin(); it != m_listings.end(); ++it)
        if (it->get() == lister) {
            it->release()->deleteLater();
            m_listings.erase(it);
            return;
        }
}
