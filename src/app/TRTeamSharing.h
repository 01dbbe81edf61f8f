#pragma once

#include "app/TRZemlaHTTPTransport.h"
#include "teamsharing/TRSlackChannelCache.h"
#include "teamsharing/TRZemlaEnvironment.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaServer.h"
#include "upload/TRProgressItem.h"

#include <QWindow>

#include <functional>
#include <memory>

class TRKeychain;
class TRNotificationCenter;
class TRNotificationWindow;
class TROAuthRedirects;
class TRProgressTracker;
class TRSettingsWindowLink;
class TRTeamIconLoader;
class TRUploadPipeline;
class TRUserDefaults;
class TRWorkspace;

// Team sharing as the running program has it: the service's queue over the program's HTTPS
// request, its progress in the tray, its messages in the notification window, its sign-in page
// in the browser with the redirect caught through the URL scheme, and its finished uploads in
// the history (and the tray's "Latest Uploads"), on the clipboard, in the browser or in the
// upload-success notification, as the after-upload settings say.
class TRTeamSharing : public TRZemlaOutlets, public TRProgressItem {
public:
    struct Parts {
        TRUploadPipeline& uploads;
        TRProgressTracker& tracker;
        TRNotificationWindow& notices;
        TROAuthRedirects& redirects;
        TRWorkspace& workspace;
        TRKeychain& keychain;
        TRTeamIconLoader& icons;
        TRUserDefaults& defaults;
        std::function<TRSettingsWindowLink*()> preferences;
    };

    explicit TRTeamSharing(Parts parts);
    ~TRTeamSharing() override;

    TRZemlaServer& server() { return *m_server; }
    const TRZemlaEnvironment& environment() const { return m_env; }
    // Adds a Slack account: the sign-in page opens in the browser; done runs when it ends.
    void startSlackSignIn(std::function<void()> done = {});

    // TRZemlaOutlets
    void lostInternetConnection() override;
    void showMessage(const QString& title, const QString& text) override;
    void showTextMessage(const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    void showAtAccounts() override;
    void progressChanged() override;
    void startLoadingAnimation() override;
    void showSignInPage(const QUrl& page, const QUrl& redirect, SignInDone done) override;
    void uploadFinished(const TRZemlaUploadRecord& record) override;
    void copyText(const QString& text) override;
    void openURL(const QUrl& url) override;
    void hideNotificationWindow() override;
    void showSuccessMessage(const QString& title, const QUrl& link, const QUrl& button) override;

    // TRProgressItem
    TRProgress currentProgress() const override;
    bool cancelProgress() override;

private:
    Parts m_parts;
    TRZemlaHTTPTransport m_transport;
    TRSlackChannelCache m_channels;
    TRZemlaEnvironment m_env;
    std::unique_ptr<TRZemlaServer> m_server;
    // What the sign-in window is placed over: the screen, as no window of the program asks.
    QWindow m_anchor;
    std::unique_ptr<class TROAuthWindow> m_sheet;
};
