#pragma once

#include "preferences/TRCredentialsPage.h"
#include "preferences/TRRemoteFolderLister.h"
#include "preferences/TRServiceViewProtocol.h"
#include "upload/TRProgressJobs.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRDirectoryChooserView;
class TRServiceLogoutLine;
class TRServiceOAuthView;
struct TRUploadEnvironment;

// What every cloud service's page of the Account pane shares. Signed out: the browser sign-in
// block over the whole page, whose button signs in. Signed in: the remote folder chooser (locked
// again each time it is shown) and the frame's sign-out line naming the account, whose click
// signs out (or in, when the account went meanwhile). Reloading shows the face the account
// calls for. A sign-in under way shows on the progress line, where Cancel ends it. Each
// service's page gives only what is its own: whether and as whom it is signed in, how it signs
// in and out, what its folders are and where the saved one goes.
class TRCloudAccountPage : public QWidget,
                           public TRServiceViewProtocol,
                           public TRCredentialsPage,
                           protected TRRemoteFolderLister {
public:
    // Signed in, or why not (empty after a cancel).
    using SignInDone = std::function<void(bool signedIn, const QString& error)>;

    struct Look {
        QString title;
        // The sign-in block's text: what signing in is good for.
        QString feature;
        // The chooser's ways (TRDirectoryChooserView::Environment).
        bool readOnlyPath = false;
        bool parentWithSlash = false;
        QString rowImage = QStringLiteral("treeView_folder");
        bool rowsOpen = true;
        // The chooser's listing on the progress line.
        QString listing = QStringLiteral("folder list");
    };

    TRCloudAccountPage(const TRUploadEnvironment& uploads, const Look& look, QSize size, QWidget* parent = nullptr);
    ~TRCloudAccountPage() override;

    void setLogoutLine(TRServiceLogoutLine* line) override;
    void reloadCredentials() override;

    TRServiceOAuthView* unauthView() const { return m_unauthView; }
    TRDirectoryChooserView* authView() const { return m_authView; }

protected:
    // The account as the sign-out line names it; none while signed out.
    virtual std::optional<QString> signedInAs() const = 0;
    virtual void login() = 0;
    virtual void logout() = 0;
    // The user saved the folder.
    virtual void saved(const QString& path) = 0;
    // After the signed-in face is shown on a reload: the chooser's folder.
    virtual void reloadSignedIn() {}

    virtual void showSignedOut();
    void showSignedIn();
    QWindow* parentWindowHandle() const;

    // A sign-in the page owns, under way: it is on the progress line, whose Cancel lets it go,
    // and it goes on a later turn once it has answered (the answer runs inside it). A sign-in
    // started again replaces it. The answer to hand it, which reaches answered.
    SignInDone keepSignIn(std::unique_ptr<QObject> signIn, SignInDone answered);
    // A sign-in held elsewhere, under way: on the progress line, whose Cancel runs cancel.
    SignInDone trackSignIn(std::function<void()> cancel, SignInDone answered);
    QObject* signInUnderWay() const { return m_signIn.get(); }

    // A listing of the service's folders, kept until it has answered.
    template<class Lister>
    Lister* keepListing(std::unique_ptr<Lister> lister)
    {
        Lister* kept = lister.get();
        m_listings.push_back(std::move(lister));
        return kept;
    }
    // The listing answered: it goes on a later turn (it answers from inside its own reply).
    void dropListing(QObject* lister);

private:
    const TRUploadEnvironment& m_uploads;
    TRServiceOAuthView* m_unauthView;
    TRDirectoryChooserView* m_authView;
    QPointer<TRServiceLogoutLine> m_line;
    std::unique_ptr<QObject> m_signIn;
    std::vector<std::unique_ptr<QObject>> m_listings;
    // The sign-in on the progress line while it runs.
    TRProgressJobs::Job m_signInJob;
    // Counts the sign-ins started: an answer names the one it belongs to.
    int m_signInCount = 0;
};
