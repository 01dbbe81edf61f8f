#pragma once

#include "upload/TRProgressJobs.h"

#include "preferences/TRCredentialsPage.h"
#include "preferences/TRRemoteFolderLister.h"
#include "preferences/TRServiceViewProtocol.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class TRDirectoryChooserView;
class TROAuthSheet;
class TRServiceLogoutLine;
class TRServiceOAuthView;
class TRSettingsManager;
class TRYandexDiskLister;
class TRYandexDiskSignIn;
struct TRUploadEnvironment;

// The Yandex Disk page of the Account pane. Signed out: the browser sign-in block, whose button
// runs the Yandex sign-in. Signed in: the login on the sign-out line and the remote folder
// chooser over the Disk's folders; the saved folder is the account's directory, where uploads
// go. Signing out clears login, token and folder.
class TRYaDiskSettingsView : public QWidget,
                             public TRServiceViewProtocol,
                             public TRCredentialsPage,
                             private TRRemoteFolderLister {
public:
    static inline const QString title = QStringLiteral("Yandex.disk");

    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        std::function<QString()> clientId;
        // The settings changed (the frame's marks, and the write).
        std::function<void()> changed;
        bool russian = false;
    };

    TRYaDiskSettingsView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRYaDiskSettingsView() override;

    void setLogoutLine(TRServiceLogoutLine* line) override;
    void reloadCredentials() override;

    TRServiceOAuthView* unauthView() const { return m_unauthView; }
    TRDirectoryChooserView* authView() const { return m_authView; }

private:
    void listFolders(const QString& path, Reply reply) override;
    void login();
    void showAuth();
    void showUnauth();
    void saved(const QString& path);

    Environment m_env;
    TRServiceOAuthView* m_unauthView;
    TRDirectoryChooserView* m_authView;
    QPointer<TRServiceLogoutLine> m_line;
    std::unique_ptr<TRYandexDiskSignIn> m_authHandler;
    std::vector<std::unique_ptr<TRYandexDiskLister>> m_listers;
    // The sign-in on the progress line while it runs.
    TRProgressJobs::Job m_signInJob;
};
