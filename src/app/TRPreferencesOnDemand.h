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

    // Before the library there is no window to bring forward.
    void makeWindowFocus() override { m_preferences.callIfMade(&Link::makeWindowFocus); }
    void show() override { m_preferences.call(&Link::show); }
    void showAtFeedback() override { m_preferences.call(&Link::showAtFeedback); }
    void showAtGeneralSettings() override { m_preferences.call(&Link::showAtGeneralSettings); }
    void showAtAccounts() override;
    void showAtAccountWithSelectedService(int service) override;
    // A browser sign-in's answer goes to the page that started the sign-in, hidden or not; before
    // the library no page was ever made, so none waits for it and the caller passes it on.
    bool continueDropboxSignIn(const QString& token) override
    {
        return m_preferences.askIfMade(false, &Link::continueDropboxSignIn, token);
    }
    bool continueEvernoteSignIn(const QString& verifier) override
    {
        return m_preferences.askIfMade(false, &Link::continueEvernoteSignIn, verifier);
    }
    bool continueBoxSignIn(const QString& state, const QString& code) override
    {
        return m_preferences.askIfMade(false, &Link::continueBoxSignIn, state, code);
    }

    // An edit was stored in the settings: it is written two seconds after the last one.
    void startFlushTimer() { m_flush.start(); }

private:
    using Link = TRSettingsWindowLink;

    // Signed out, asking for the maker's account opens its login window (what the uploads that
    // wait for a sign-in are told to look for); the Account pane's maker page signs in too.
    bool makerSignInFirst() const;

    Environment m_env;
    TRSettingsFlushTimer m_flush;
    // After the flush timer: the window, when it goes, writes what waits through it.
    TROnDemandPart<TRPreferencesFunctions, TRSettingsWindowLink> m_preferences;
};
