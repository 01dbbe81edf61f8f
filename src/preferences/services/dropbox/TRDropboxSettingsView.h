#pragma once

#include "preferences/services/TRCloudAccountPage.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRDropboxClient;
class TRDropboxFolderLister;
class TROAuthSheet;
class TRSettingsManager;
struct TRUploadEnvironment;

// The Dropbox page of the Account pane. Signed out: the browser sign-in block, whose button
// runs the Dropbox sign-in. Signed in: the account's e-mail address on the sign-out line and
// the remote folder chooser over the account's folders, locked until the user presses edit;
// the folder saved is the account's directory, where uploads go. Signing out revokes the token
// and clears the account.
class TRDropboxSettingsView : public TRCloudAccountPage {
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

    // The name the sign-out line shows: the e-mail address, "Dropbox" when there is none.
    static QString shownName(const std::optional<QString>& displayName);

private:
    std::optional<QString> signedInAs() const override;
    void login() override;
    void logout() override;
    void saved(const QString& path) override;
    void reloadSignedIn() override;
    void listFolders(const QString& path, Reply reply) override;

    Environment m_env;
};
