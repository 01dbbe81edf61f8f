#include "app/TRCloudAccountsWiring.h"

#include "app/TRCaptureWiring.h"
#include "app/TRFoundationWiring.h"
#include "app/TRNoticesWiring.h"
#include "app/TRShellWiring.h"
#include "app/TRUploadsWiring.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"
#include "platform/TRFontFiles.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRRoles.h"
#include "shell/TRSignInFallback.h"
#include "upload/services/box/TRBoxComClient.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "upload/ui/TRAuthenticationWindow.h"
#include "upload/ui/TROAuthWindow.h"

#include <functional>

TRCloudAccountsWiring::TRCloudAccountsWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture,
                                             TRNoticesWiring& notices, TRUploadsWiring& uploads, TRShellWiring& shell,
                                             TRRoles& roles)
    : m_foundation(foundation)
    , m_capture(capture)
    , m_notices(notices)
    , m_uploads(uploads)
    , m_shell(shell)
    , m_roles(roles)
    , facebook(
          m_uploads.pipeline.environment(), m_uploads.pipeline.manager(),
          [this] {
              return std::make_unique<TROAuthWindow>(
                  oauthRedirects, m_foundation.workspace,
                  m_foundation.endpoints.url(TREndpoints::makerSite, "/oauth/callback"));
          },
          [this](const QString& text) { m_notices.tooltip.showMessage(text); })
    , dropbox{m_uploads.pipeline.environment(),
              [this] {
                  return m_foundation.cloudClient(QStringLiteral("DropboxAppKey"),
                                                  QStringLiteral(TAVRILEN_DROPBOX_APP_KEY));
              }}
    , signInPrompt(m_foundation.settings, [this]() -> TRAuthenticationWindow& { return loginWindow(); })
    , preferences{{m_foundation.scheduler, m_foundation.settings, m_foundation.log, signInPrompt,
                   [this] { return preferencesEnvironment(); },
                   [this](const QString& reason) { m_notices.notificationWindow.showTextMessage(reason); }}}
    , signInRedirects(oauthRedirects, facebook, m_uploads.urlSchemes)
    , teamSharing{{m_uploads.pipeline, m_uploads.tracker, m_notices.notificationWindow, oauthRedirects,
                   m_foundation.workspace, m_foundation.keychain, m_foundation.teamIcons, m_foundation.defaults,
                   [this]() -> TRSettingsWindowLink* {
                       return m_roles.preferences ? m_roles.preferences : &signInPrompt;
                   }}}
    , teamExport{teamSharing, m_foundation.settings, m_foundation.notifications}
{
    m_roles.urlSchemes = &signInRedirects;
    m_roles.preferences = &preferences;
}

TRCloudAccountsWiring::~TRCloudAccountsWiring()
{
    TRGoogleDriveAuth::setInstance(nullptr);
    TRDropboxSignIn::setInstance(nullptr);
}

std::unique_ptr<TROAuthSheet> TRCloudAccountsWiring::oauthSheet()
{
    return std::make_unique<TROAuthWindow>(oauthRedirects, m_foundation.workspace,
                                           m_foundation.endpoints.url(TREndpoints::makerSite, "/oauth/callback"));
}

TRGoogleDriveSignIn::Environment TRCloudAccountsWiring::googleDriveEnvironment()
{
    return TRGoogleDriveSignIn::Environment{
        m_uploads.pipeline.environment(),
        &m_foundation.keychain,
        [this] { return oauthSheet(); },
        [this] {
            return m_foundation.cloudClient(QStringLiteral("GoogleDriveClientID"),
                                            QStringLiteral(TAVRILEN_GOOGLE_CLIENT_ID));
        },
        // The secret is no part of the program: only the user's (or the system's) defaults hold it.
        [this] { return m_foundation.defaults.value(QStringLiteral("GoogleDriveClientSecret")).toString(); },
    };
}

TRGoogleDriveSignIn::Environment TRCloudAccountsWiring::youTubeEnvironment()
{
    // YouTube signs in to the same Google registration unless the defaults name its own.
    return TRGoogleDriveSignIn::Environment{
        m_uploads.pipeline.environment(),
        &m_foundation.keychain,
        [this] { return oauthSheet(); },
        [this] {
            return m_foundation.cloudClient(QStringLiteral("YouTubeClientID"),
                                            m_foundation.cloudClient(QStringLiteral("GoogleDriveClientID"),
                                                                     QStringLiteral(TAVRILEN_GOOGLE_CLIENT_ID)));
        },
        [this] {
            return m_foundation.cloudClient(
                QStringLiteral("YouTubeClientSecret"),
                m_foundation.defaults.value(QStringLiteral("GoogleDriveClientSecret")).toString());
        },
    };
}

TRBoxComClient TRCloudAccountsWiring::boxClient() const
{
    // The secret is no part of the program: only the user's (or the system's) defaults hold it.
    return {m_foundation.cloudClient(QStringLiteral("BoxClientID"), QStringLiteral(TAVRILEN_BOX_CLIENT_ID)),
            m_foundation.defaults.value(QStringLiteral("BoxClientSecret")).toString()};
}

TRAuthenticationWindow& TRCloudAccountsWiring::loginWindow()
{
    if (!m_loginWindow) {
        m_loginWindow = std::make_unique<TRAuthenticationWindow>(
            m_uploads.pipeline.environment(), m_uploads.pipeline.manager(), facebook,
            [this](const QString& text) { m_notices.tooltip.showMessage(text); });
        QObject::connect(m_loginWindow.get(), &TRAuthenticationWindow::closedByUser, m_loginWindow.get(), [this] {
            trKeepUploadsAwaitingSignIn(m_uploads.pipeline.manager(), m_shell.dispatch, m_notices.notificationWindow);
        });
    }
    return *m_loginWindow;
}

TRPreferencesEnvironment TRCloudAccountsWiring::preferencesEnvironment()
{
    return TRPreferencesEnvironment{
        m_foundation.settings,
        m_foundation.notifications,
        // The General, Appearance and Advanced panes.
        {m_foundation.settings, m_foundation.notifications, &m_notices.usage, [this] { preferences.startFlushTimer(); },
         [this] { m_shell.about.show(); }, m_foundation.endpoints.url(TREndpoints::shortLinks).host(),
         [this] { m_notices.hotkeys.turnOff(); },
         [this] {
             // The fresh keys get their commands, and
             // the tray menu shows them.
             m_shell.delegate.printHotkeys();
             m_shell.delegate.registerHotKeys();
         }},
        keysFontsFeedbackPanes(),
        // The Account pane's service pages; the registrations with Evernote and Box are settings
        // of the packager's or the user's defaults.
        {m_foundation.settings, m_uploads.pipeline.environment(), [this] { return oauthSheet(); },
         [this] { return m_foundation.defaults.value(QStringLiteral("EvernoteConsumerKey")).toString(); },
         [this] { return m_foundation.defaults.value(QStringLiteral("EvernoteConsumerSecret")).toString(); },
         [this] { return boxClient(); },
         [this] {
             return m_foundation.cloudClient(QStringLiteral("YandexDiskClientID"),
                                             QStringLiteral(TAVRILEN_YANDEX_CLIENT_ID));
         },
         dropbox, googleDrive, [this] { return m_uploads.pipeline.environment().notices(); }, TRFolders::defaultsFile(),
         &m_uploads.pipeline.manager(), &facebook, [this] { preferences.startFlushTimer(); }},
        // The Account pane's "Team" tab: the team-sharing accounts.
        {m_foundation.settings, &m_foundation.notifications, [this] { teamSharing.startSlackSignIn(); },
         [this](const QString& title, const QString& text) {
             m_notices.notificationWindow.showMessageWithTitle(title, text);
         },
         [this](const QString& title, const QString& text) {
             m_notices.notificationWindow.showTextMessage(title, text, QUrl(), QString(),
                                                          TRNotificationWindow::openSettingsAction);
         }},
    };
}

TRKeysFontsFeedbackPanes::Environment TRCloudAccountsWiring::keysFontsFeedbackPanes()
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    TRKeysFontsFeedbackPanes::Environment environment;
    environment.hotkeys = [this, russian] {
        return TRSettingsHotkeysView::Environment{
            m_foundation.settings,
            [this] { m_notices.hotkeys.turnOn(); },
            [this] { m_notices.hotkeys.turnOff(); },
            [this](const TRHotkey& hotkey) { m_notices.hotkeys.turnOffHotkey(hotkey); },
            [this] { m_shell.delegate.printHotkeys(); },
            [this] { preferences.startFlushTimer(); },
            &m_foundation.notifications,
            russian,
            [this](const TRHotkey& hotkey) {
                return m_capture.wayland.isDesktopShortcut(hotkey.key())
                       || m_capture.hotkeyRegistrar.isRegistered(hotkey.code(), hotkey.mask());
            },
            m_capture.wayland.hotkeysNote(),
            m_capture.wayland.isWayland() ? std::function<void()>([this] { askScreenshotPermission(); })
                                          : std::function<void()>()};
    };
    environment.fonts = [this, russian] {
        return TRSettingsFontsView::Environment{m_foundation.settings,
                                                [] { return TRFontFiles::list(); },
                                                {},
                                                [this] { preferences.startFlushTimer(); },
                                                russian};
    };
    environment.feedback = [this, russian] {
        return TRSettingsFeedbackView::Environment{
            m_foundation.settings,
            m_foundation.scheduler,
            [this](const QString& message, const QString& email, TRFeedbackDelegate* delegate, bool logs) {
                m_uploads.pipeline.manager().sendFeedback(message, email, delegate, logs);
            },
            [this](bool sent) { m_notices.usage.preferencesFeedbackSent(sent); },
            [this](const QUrl& page) { m_foundation.workspace.openURL(page); },
            m_foundation.endpoints.url(TREndpoints::makerSite, QStringLiteral("/page/faq")),
            TRFolders::productName(),
            russian};
    };
    return environment;
}

void TRCloudAccountsWiring::askScreenshotPermission()
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    m_capture.screenMaker.askPermission([this, russian](bool allowed, const QString& why) {
        if (allowed)
            m_notices.notificationWindow.showTextMessage(
                russian ? QStringLiteral("Теперь Tavrilen может делать снимки экрана.")
                        : QStringLiteral("Tavrilen may take screenshots now."));
        else
            m_notices.notificationWindow.showTextMessage(why);
    });
}
