#pragma once

#include "upload/TRProgressJobs.h"

#include "preferences/TRCredentialsPage.h"
#include "preferences/TRRemoteFolderLister.h"
#include "preferences/TRServiceViewProtocol.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TRDirectoryChooserView;
class TRDropboxAuthFlow;
class TRDropboxClient;
class TRDropboxFolderLister;
class TROAuthSheet;
class TRServiceLogoutLine;
class TRServiceOAuthView;
class TRSettingsManager;
struct TRUploadEnvironment;

// The Dropbox page of the Account pane. Signed out: the browser sign-in block, whose button
// runs the Dropbox sign-in. Signed in: the account's e-mail address on the sign-out line and
// the remote folder chooser over the account's folders, locked until the user presses edit;
// the folder saved is the account's directory, where uploads go. Signing out revokes the token
// and clears the account.
class TRDropboxSettingsView : public QWidget,
                              public TRServiceViewProtocol,
                              public TRCredentialsPage,
                              private TRRemoteFolderLister {
public:
    static inline const QString title = QStringLiteral("Dropbox");

    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        TRDropboxClient& client;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        // The settings changed (the frame's marks, and the write).
        std::function<void()> changed;
        bool russian = false;
    };

    TRDropboxSettingsView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRDropboxSettingsView() override;

    void setLogoutLine(TRServiceLogoutLine* line) override;
    void reloadCredentials() override;

    TRServiceOAuthView* unauthView() const { return m_unauthView; }
    TRDirectoryChooserView* authView() const { return m_authView; }
    // The name the sign-out line shows: the e-mail address, "Dropbox" when there is none.
    static QString shownName(const std::optional<QString>& displayName);

private:
    void listFolders(const QString& path, Reply reply) override;
    void login();
    void logout();
    void showAuth();
    void showUnauth();
    void saved(const QString& path);

    Environment m_env;
    TRServiceOAuthView* m_unauthView;
    TRDirectoryChooserView* m_authView;
    QPointer<TRServiceLogoutLine> m_line;
    std::unique_ptr<TRDropboxAuthFlow> m_authFlow;
    std::vector<std::unique_ptr<TRDropboxFolderLister>> m_listers;
    // The sign-in on the progress line while it runs.
    TRProgressJobs::Job m_signInJob;
};
