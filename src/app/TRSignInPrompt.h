#pragma once

#include "settings/TRSettingsWindowLink.h"

#include <functional>

class TRAuthenticationWindow;
class TRSettingsManager;

// Where the upload pipeline's "show the maker's account" lands while the preferences window is
// not built: signed out, the login window opens on its login form (what the account page's
// sign-in would offer); signed in, or for any other service or pane, nothing happens, as
// before. The composition root hands it to the pipeline in place of the missing preferences.
class TRSignInPrompt : public TRSettingsWindowLink {
public:
    using LoginWindow = std::function<TRAuthenticationWindow&()>;

    TRSignInPrompt(TRSettingsManager& settings, LoginWindow loginWindow);

    void makeWindowFocus() override { }
    void show() override { }
    void showAtFeedback() override { }
    void showAtGeneralSettings() override { }
    void showAtAccounts() override;
    void showAtAccountWithSelectedService(int service) override;

private:
    void signInWhenSignedOut();

    TRSettingsManager& m_settings;
    const LoginWindow m_loginWindow;
};
