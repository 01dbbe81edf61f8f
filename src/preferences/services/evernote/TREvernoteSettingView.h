#pragma once

#include "upload/TRProgressJobs.h"

#include "preferences/TRCredentialsPage.h"
#include "preferences/TRRemoteFolderLister.h"
#include "preferences/TRServiceViewProtocol.h"
#include "upload/services/evernote/TREvernoteTypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class TRDirectoryChooserView;
class TREvernoteAuth;
class TREvernoteLister;
class TROAuthSheet;
class TRServiceLogoutLine;
class TRServiceOAuthView;
class TRSettingsManager;
struct TRUploadEnvironment;

// The Evernote page of the Account pane. Signed out: the browser sign-in block, whose button
// runs the Evernote sign-in. Signed in: the user name on the sign-out line and the chooser used
// as the notebook list; in edit mode the user picks a notebook (a click, or entering it) and
// saves it as the one that receives new notes. Signing out clears the whole account.
class TREvernoteSettingView : public QWidget,
                              public TRServiceViewProtocol,
                              public TRCredentialsPage,
                              private TRRemoteFolderLister {
public:
    static inline const QString title = QStringLiteral("Evernote");

    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        std::function<QString()> consumerKey;
        std::function<QString()> consumerSecret;
        // The settings changed (the frame's marks, and the write).
        std::function<void()> changed;
        bool russian = false;
    };

    TREvernoteSettingView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TREvernoteSettingView() override;

    void setLogoutLine(TRServiceLogoutLine* line) override;
    void reloadCredentials() override;

    TRServiceOAuthView* unauthView() const { return m_unauthView; }
    TRDirectoryChooserView* authView() const { return m_authView; }
    // The last list received.
    QList<TREvernote::Notebook> notebooks() const { return m_notebooks; }

private:
    void listFolders(const QString& path, Reply reply) override;
    void login();
    void showAuth();
    void showUnauth();
    void reloadData();
    void saved(const QString& path);
    void dropHandler();

    Environment m_env;
    TRServiceOAuthView* m_unauthView;
    TRDirectoryChooserView* m_authView;
    QPointer<TRServiceLogoutLine> m_line;
    std::unique_ptr<TREvernoteAuth> m_authHandler;
    std::unique_ptr<TREvernoteLister> m_lister;
    QList<TREvernote::Notebook> m_notebooks;
    // The notebook row the user clicked in edit mode; none when no row was picked.
    std::optional<int> m_selectedRow;
    // The sign-in on the progress line while it runs.
    TRProgressJobs::Job m_signInJob;
};
