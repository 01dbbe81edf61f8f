#pragma once

#include "app/TRPreferencesOnDemand.h"
#include "app/TRSignInPrompt.h"
#include "app/TRSignInRedirects.h"
#include "app/TRTeamExport.h"
#include "app/TRTeamSharing.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRRoles.h"
#include "upload/TRFacebookAuthHandler.h"
#include "upload/TROAuthRedirects.h"
#include "upload/services/box/TRBoxComClient.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "upload/services/youtube/TRYouTubeService.h"
#include "upload/ui/TRAuthenticationWindow.h"

#include <memory>

class TRCaptureWiring;
class TRFoundationWiring;
class TRNoticesWiring;
class TRShellWiring;
class TRUploadsWiring;

// Accounts and sign-ins: the maker's service (Facebook, its login window), the cloud drives,
// YouTube, the preferences window whose Account pane holds them, and team sharing.
// The units built after it (shell) are reached only once the program runs.
class TRCloudAccountsWiring {
    TRFoundationWiring& m_foundation;
    TRCaptureWiring& m_capture;
    TRNoticesWiring& m_notices;
    TRUploadsWiring& m_uploads;
    TRShellWiring& m_shell;
    TRRoles& m_roles;

public:
    TRCloudAccountsWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture, TRNoticesWiring& notices,
                          TRUploadsWiring& uploads, TRShellWiring& shell, TRRoles& roles);
    ~TRCloudAccountsWiring();
    TRCloudAccountsWiring(const TRCloudAccountsWiring&) = delete;
    TRCloudAccountsWiring& operator=(const TRCloudAccountsWiring&) = delete;

    // Box's registration: the client id as the foundation's cloudClient() finds it, the secret from
    // the defaults.
    TRBoxComClient boxClient() const;

    // Sign-in to the maker's service: the Facebook sign-in, the sign-in window waiting for a
    // redirect, the addresses handed to the program (sign-ins first, then the URL schemes), and
    // the login window where the pipeline asks the user to sign in while the preferences are not
    // built.
    TROAuthRedirects oauthRedirects;
    TRFacebookAuthHandler facebook;
    // The cloud drives: the Google Drive sign-in (the settings' holder of it) and the
    // registrations of the programs with Google and Yandex (settings, with the build's values).
    TRGoogleDriveSignIn googleDrive{googleDriveEnvironment()};
    // The Dropbox client (the settings' Dropbox sign-in); its app key as the Google client id.
    TRDropboxClient dropbox;
    TRYouTubeService youtube{youTubeEnvironment()};
    TRSignInPrompt signInPrompt;
    // The preferences window, its library loaded when first asked for, and its settings flush
    // timer.
    TRPreferencesOnDemand preferences;
    TRSignInRedirects signInRedirects;
    // Team sharing: its request queue, sign-in and uploads ("tavrilen --action SlackSignIn" adds an account).
    TRTeamSharing teamSharing;
    // The export menus' team rows and the export-to-team window.
    TRTeamExport teamExport;

private:
    std::unique_ptr<TRAuthenticationWindow> m_loginWindow;

    // A sign-in sheet of the browser sign-ins (the redirect comes back to the program).
    std::unique_ptr<TROAuthSheet> oauthSheet();
    TRGoogleDriveSignIn::Environment googleDriveEnvironment();
    TRGoogleDriveSignIn::Environment youTubeEnvironment();
    // The login window of the maker's service, made when first needed.
    TRAuthenticationWindow& loginWindow();
    // What the preferences window's panes and the Account pane's pages are made over.
    TRPreferencesEnvironment preferencesEnvironment();
    // What the preferences' Hot keys, Fonts and Feedback panes edit and use.
    TRKeysFontsFeedbackPanes::Environment keysFontsFeedbackPanes();
    // The desktop is asked again whether the program may take screenshots (the Hot keys pane's
    // button in a Wayland session); the user hears the answer.
    void askScreenshotPermission();
};
