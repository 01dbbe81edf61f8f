#pragma once

#include "preferences/services/TRCloudAccountPage.h"

#include <functional>
#include <memory>
#include <vector>

class TROAuthSheet;
class TRSettingsManager;
class TRYandexDiskLister;
struct TRUploadEnvironment;

// The Yandex Disk page of the Account pane. Signed out: the browser sign-in block, whose button
// runs the Yandex sign-in. Signed in: the login on the sign-out line and the remote folder
// chooser over the Disk's folders; the saved folder is the account's directory, where uploads
// go. Signing out clears login, token and folder.
class TRYaDiskSettingsView : public TRCloudAccountPage {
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

private:
    std::optional<QString> signedInAs() const override;
    void login() override;
    void logout() override;
    void saved(const QString& path) override;
    void reloadSignedIn() override;
    void listFolders(const QString& path, Reply reply) override;

    Environment m_env;
};
