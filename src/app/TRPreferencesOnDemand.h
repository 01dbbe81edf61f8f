#pragma once

#include "app/TROnDemandPart.h"
#include "preferences/TRPreferencesEntry.h"
#include "settings/TRSettingsFlushTimer.h"
#include "settings/TRSettingsWindowLink.h"

#include <QString>

#include <functional>
#include <memory>

class TRLogManager;
class TRScheduler;
class TRSettingsManager;

// The preferences window's role, made from the preferences library the first time the window is
// asked for: a program waiting in the tray maps none of the window, its panes and pages. Until
// then there is no window to bring forward and no page that started a browser sign-in. The
// flush timer stays here, so what the panes edited is written on quit whether or not the window
// is still there; and a signed-out user asking for the maker's account gets its login window
// without the library.
class TRPreferencesOnDemand : public TRSettingsWindowLink {
public:
    struct Environment {
        TRScheduler& scheduler;
        TRSettingsManager& settings;
        TRLogManager& log;
        // Where a signed-out user asking for the maker's account is sent instead.
        TRSettingsWindowLink& signInPrompt;
        // What the window is made over, asked for when the library is loaded.
        std::function<TRPreferencesEnvironment()> preferences;
        // Tells the user the preferences cannot be opened (their library is missing or broken).
        std::function<void(const QString&)> cannotOpen;
    };

    explicit TRPreferencesOnDemand(Environment env);
    ~TRPreferencesOnDemand() override;

    void makeWindowFocus() override;
    void show() override;
    void showAtFeedback() override;
    void showAtGeneralSettings() override;
    void showAtAccounts() override;
    void showAtAccountWithSelectedService(int service) override;
    bool continueDropboxSignIn(const QString& token) override;
    bool continueEvernoteSignIn(const QString& verifier) override;
    bool continueBoxSignIn(const QString& state, const QString& code) override;

    // An edit was stored in the settings: it is written two seconds after the last one.
    void startFlushTimer() { m_flush.start(); }

private:
    // The window's role, made on the first call; none when the library could not be loaded.
    TRSettingsWindowLink* preferences();
    // Signed out, asking for the maker's account opens its login window (what the uploads that
    // wait for a sign-in are told to look for); the Account pane's maker page signs in too.
    bool makerSignInFirst() const;

    Environment m_env;
    TRSettingsFlushTimer m_flush;
    // After the flush timer: the window, when it goes, writes what waits through it.
    TROnDemandPart<TRPreferencesFunctions, TRSettingsWindowLink> m_preferences;
};
