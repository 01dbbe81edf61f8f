#pragma once

#include "app/TRAboutRole.h"
#include "app/TRApplicationMenuRole.h"
#include "app/TRDeferredAlerts.h"
#include "app/TRDownloadRole.h"
#include "app/TRImageEditorOnDemand.h"
#include "app/TRImageSaverRole.h"
#include "app/TRKeepOutScreenSource.h"
#include "app/TRPreferencesOnDemand.h"
#include "app/TRRecorderOnDemand.h"
#include "app/TRSignInPrompt.h"
#include "app/TRSignInRedirects.h"
#include "app/TRTeamExport.h"
#include "app/TRTeamSharing.h"
#include "app/TRVideoViewerOnDemand.h"
#include "app/TRWaylandCapture.h"
#include "capture/TRCaptureFeedback.h"
#include "capture/TRCroppedController.h"
#include "capture/TRCursorManager.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionSession.h"
#include "editor/TRImageEditor.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNetwork.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/ui/TRImageSaver.h"
#include "platform/TRCompositorWatch.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRDesktopWorkspace.h"
#include "platform/TRFreedesktopNotifications.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRLinkOpener.h"
#include "platform/TRLoginItem.h"
#include "platform/TRSecretServiceKeychain.h"
#include "platform/TRThemeSoundPlayer.h"
#include "platform/TRX11CursorControl.h"
#include "platform/TRX11DragWatch.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11StartupNotification.h"
#include "platform/TRX11WindowActivation.h"
#include "platform/TRX11WindowSource.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRTeamIconLoader.h"
#include "shell/GoogleAnalyticsReporting.h"
#include "shell/TRAboutAlert.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRAlertWindow.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRCaptureMessages.h"
#include "shell/TRDropAreaWindow.h"
#include "shell/TRDesktopProcessType.h"
#include "shell/TRDropHandler.h"
#include "shell/TRForegroundWindows.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRLastUploadsMenu.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRRoles.h"
#include "shell/TRServerNoticeChecks.h"
#include "shell/TRTagTooltipWindow.h"
#include "shell/TRTerminator.h"
#include "shell/TRURLSchemeHandler.h"
#include "shell/TRWindowCommands.h"
#include "upload/TRDownloader.h"
#include "upload/TRFacebookAuthHandler.h"
#include "upload/TRHelperFetcher.h"
#include "upload/TROAuthRedirects.h"
#include "upload/TRProgressJobs.h"
#include "upload/TRProgressTracker.h"
#include "upload/TRSiteCheck.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/box/TRBoxComClient.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "upload/services/youtube/TRYouTubeService.h"
#include "upload/ui/TRAuthenticationWindow.h"


#include <memory>

class TRX11Connection;

// The composition root: the one place that builds the program's process-wide objects, each
// over the ones it needs (in the order of the members below), registers the few that lower
// layers still reach through instance(), and hands every part the roles the others play
// (TRRoles). A part that is not built yet plays nothing: its role stays none, and the commands
// that need it are shown disabled.
//
// main() makes one once the application object exists, then runs the delegate's start-up.
class TRApplication {
public:
    TRApplication();
    ~TRApplication();
    TRApplication(const TRApplication&) = delete;
    TRApplication& operator=(const TRApplication&) = delete;

    TRAppDelegate& delegate() { return m_delegate; }

private:
    TRSettingsManager::Environment settingsEnvironment();
    TRFileManager::Environment filesEnvironment();
    TRNotificationWindow::Environment notificationWindowEnvironment();
    TRUploadEnvironment uploadEnvironment();
    TRGoogleDriveSignIn::Environment googleDriveEnvironment();
    TRGoogleDriveSignIn::Environment youTubeEnvironment();
    // A sign-in sheet of the browser sign-ins (the redirect comes back to the program).
    std::unique_ptr<TROAuthSheet> oauthSheet();
    // A cloud service's registration: the defaults' value of the key, else the build's.
    QString cloudClient(const QString& key, const QString& buildValue) const;
    // Box's registration: the client id as cloudClient() finds it, the secret from the defaults.
    TRBoxComClient boxClient() const;
    TRDownloader::Environment downloaderEnvironment();
    // What upload items are made with: the shared settings and the editor's file type.
    TRUploadObject::Environment uploadObjects();
    TRRoles roles();
    TRImageEditor::Environment editorEnvironment();
    TRVideoSaver::Environment videoSaverEnvironment();
    VRIVideoViewer::Environment viewerEnvironment();
    VRIWindow::Environment recorderEnvironment(TRCaptureDevices& devices, TRCameras& cameras);
    TRWebcamController::Environment webcamEnvironment(TRCaptureDevices& devices, TRCameras& cameras);
    TRImageEditorExportEnvironment editorExportEnvironment();
    // The save panel for images, made when first needed.
    TRImageSaver& imageSaver();
    TRAfterCaptureDispatch::Environment dispatchEnvironment();
    // What every area selection of the status menu is made over.
    TRCroppedController::Environment selectionEnvironment();
    TRAppDelegate::Environment delegateEnvironment();
    TRURLSchemeHandler::Environment urlSchemesEnvironment();
    TRLastUploadsMenu::Environment lastUploadsEnvironment();
    TRDropHandler::Environment dropHandlerEnvironment();
    TRDropAreaWindow::Environment dropZoneEnvironment();
    TRAboutAlert::Environment aboutEnvironment();
    TRAlertWindow::Environment serverNoticesEnvironment();
    // The maker's support address, a mailto link.
    QUrl supportMail() const;
    GoogleAnalyticsReporting::Environment analyticsEnvironment();
    // "tavrilen --action NAME" runs what the hot key of that name runs: the way to put the
    // program's commands on the desktop's own shortcuts.
    void registerHotkeyActions();
    // The desktop is asked again whether the program may take screenshots (the Hot keys pane's
    // button in a Wayland session); the user hears the answer.
    void askScreenshotPermission();
    // What the preferences window's panes and the Account pane's pages are made over.
    TRPreferencesEnvironment preferencesEnvironment();
    // What the preferences' Hot keys, Fonts and Feedback panes edit and use.
    TRKeysFontsFeedbackPanes::Environment keysFontsFeedbackPanes();
    // The login window of the maker's service, made when first needed.
    TRAuthenticationWindow& loginWindow();
    // A movie was written: the recorder's finished recording, or the viewer's save.
    void movieSaved(const QString& path);
    // A click on a "saved" tooltip shows the file in its folder.
    std::function<void(const QString&)> revealFile();

    // Foundation and platform.
    TRSystemScheduler m_scheduler;
    TRNotificationCenter m_notifications;
    TREndpoints m_endpoints;
    // The logs take their folder from the folder functions, not from the settings: the
    // settings manager logs while it starts.
    TRLogManager m_log;
    TRProcessWideRegistration<TRLogManager> m_logRegistration{m_log};
    TRUserDefaults m_defaults;
    TRDarkTheme m_darkTheme;
    TRProcessWideRegistration<TRDarkTheme> m_darkThemeRegistration{m_darkTheme};
    TRDesktopWorkspace m_workspace;
    TRFreedesktopNotifications m_desktopNotifications;
    // Settings and the files they name.
    TRDeferredAlerts m_alerts; // reaches the notification window once it is built
    // Web links open in the browser through it, and the user hears when none opened.
    TRLinkOpener m_links{m_alerts, m_log};
    TRLoginItem m_loginItem;
    TRSecretServiceKeychain m_keychain;
    // Made by the first request; trusts the endpoints file's authorities from then on.
    TRNetworkOnFirstUse m_network;
    TRSiteCheck m_siteCheck{&m_network};
    TRTeamIconLoader m_teamIcons{&m_network};
    TRSettingsManager m_settings;
    TRProcessWideRegistration<TRSettingsManager> m_settingsRegistration{m_settings};
    TRFileManager m_files;
    TRProcessWideRegistration<TRFileManager> m_filesRegistration{m_files};
    TRFilenameTemplate m_titles;
    TRProcessWideRegistration<TRFilenameTemplate> m_titlesRegistration{m_titles};
    // Capture, over the X display.
    TRX11Connection& m_display;
    TRX11ScreenSource m_screens;
    // In a Wayland session the pixels come from the desktop portal, and no window is listed.
    TRWaylandCapture m_wayland{TRDisplaySession::detect() == TRDisplaySession::Kind::Wayland, m_screens, m_defaults,
                               m_titles, m_feedback};
    // What captures read: the display without the program's tool windows.
    TRKeepOutScreenSource m_capturedScreens{m_wayland.screens(m_screens), &m_display};
    TRCompositorWatch m_compositor;
    // Drags between any windows of the display (the drop zone's strip at the screen's edge).
    TRX11DragWatch m_drags;
    TRX11WindowSource m_windows{m_display};
    TRX11CursorControl m_cursorControl{m_display};
    TRX11WindowActivation m_activation{m_display};
    // The program's ordinary windows bring it to the foreground: the first one shown is raised
    // and takes the focus (with the launcher's startup id, where a start came with one), and
    // each takes the application menu's keys.
    TRX11StartupNotification m_startups{m_display};
    TRDesktopProcessType m_processType{&m_startups};
    TRTerminator m_terminator{m_scheduler, m_log, m_processType};
    TRWindowCommands m_windowCommands{[this](const QString& command) { m_delegate.performAction(command); }};
    TRForegroundWindows m_foregroundWindows{m_terminator, [this](QWidget* window) {
                                                m_windowCommands.give(*window);
                                                // A start's window comes forward with its id,
                                                // also when others are open.
                                                if (m_processType.hasStartupId())
                                                    m_processType.activateIgnoringOtherApps(window);
                                            }};
    TRGlobalHotkeyRegistrar m_hotkeyRegistrar;
    TRCaptureFeedback m_feedback{m_log};
    TRCursorManager m_cursor{m_cursorControl, m_scheduler};
    TRScreenMaker m_screenMaker;
    // The selections of the process follow one another in one session.
    TRSelectionSession m_selectionSession;
    // Uploads' progress and the shell.
    TRProgressTracker m_tracker{m_scheduler, m_notifications};
    // The Account pane's sign-ins and listings on the progress line.
    TRProgressJobs m_progressJobs;
    TRHotkeyManager m_hotkeys;
    TRNotificationWindow m_notificationWindow;
    // Capture's messages and sounds reach the user through the notification window and the
    // desktop's sound theme.
    TRThemeSoundPlayer m_sounds;
    TRCaptureMessages m_captureMessages{m_notificationWindow, m_sounds, m_log};
    TRTagTooltipWindow m_tooltip{m_scheduler};
    // The program's usage events by name; they reach the analytics queue through the delegate.
    TRAnalytics m_usage;
    // Uploads: the request queue, the link step, the history.
    TRUploadPipeline m_uploads;
    // The analytics queue, sending through the request queue.
    GoogleAnalyticsReporting m_analytics;
    // The status menu's newest uploads, read from the history.
    TRLastUploadsMenu m_lastUploads;
    // The links handed to the program through its URL schemes, once the sign-ins passed them on.
    TRURLSchemeHandler m_urlSchemes;
    // Sign-in to the maker's service: the Facebook sign-in, the sign-in window waiting for a
    // redirect, the addresses handed to the program (sign-ins first, then the URL schemes), and
    // the login window where the pipeline asks the user to sign in while the preferences are not
    // built.
    TROAuthRedirects m_oauthRedirects;
    TRFacebookAuthHandler m_facebook;
    // The cloud drives: the Google Drive sign-in (the settings' holder of it) and the
    // registrations of the programs with Google and Yandex (settings, with the build's values).
    TRGoogleDriveSignIn m_googleDrive{googleDriveEnvironment()};
    // The Dropbox client (the settings' Dropbox sign-in); its app key as the Google client id.
    TRDropboxClient m_dropbox{
        m_uploads.environment(),
        [this] { return cloudClient(QStringLiteral("DropboxAppKey"), QStringLiteral(TAVRILEN_DROPBOX_APP_KEY)); }};
    TRYouTubeService m_youtube{youTubeEnvironment()};
    std::unique_ptr<TRAuthenticationWindow> m_loginWindow;
    TRSignInPrompt m_signInPrompt;
    // The preferences window, its library loaded when first asked for, and its settings flush
    // timer.
    TRPreferencesOnDemand m_preferences{
        {m_scheduler, m_settings, m_log, m_signInPrompt, [this] { return preferencesEnvironment(); },
         [this](const QString& reason) { m_notificationWindow.showTextMessage(reason); }}};
    TRSignInRedirects m_signInRedirects;
    // Team sharing: its request queue, sign-in and uploads ("tavrilen --action SlackSignIn" adds an account).
    TRTeamSharing m_teamSharing{
        {m_uploads, m_tracker, m_notificationWindow, m_oauthRedirects, m_workspace, m_keychain, m_teamIcons, m_defaults,
         [this]() -> TRSettingsWindowLink* { return m_roles.preferences ? m_roles.preferences : &m_signInPrompt; }}};
    // The export menus' team rows and the export-to-team window.
    TRTeamExport m_teamExport{m_teamSharing, m_settings, m_notifications};
    // The save panel for images; made when first asked for (it watches the folder it shows).
    std::unique_ptr<TRImageSaver> m_imageSaver;
    TRImageSaverRole m_imageSaverRole{[this]() -> TRImageSaver& { return imageSaver(); }};
    // The editor's and the viewer's application menu: the status menu's commands by name.
    TRApplicationMenuRole m_applicationMenu{[this](const QString& action) { m_delegate.performAction(action); },
                                            [this] { m_notifications.post(TRNotificationName::icloudUpload); }};
    // The image editor; its library, window and engine are loaded when the first image arrives.
    TRImageEditorOnDemand m_editor;
    // The video viewer and its save panel; their library and the window come with the first movie.
    TRVideoViewerOnDemand m_viewer;
    // The screen recorder and the webcam's photos and clips ("tavrilen --action Webcam"); their
    // library comes with the first recording frame or webcam window asked for.
    TRRecorderOnDemand m_recorder;
    // The maker's server notices, fetched by the helper program (the waiting program never
    // loads TLS for them), and when they are looked for.
    TRHelperFetcher m_noticeFetcher{m_uploads.environment(), TRHelperFetcher::installedHelper()};
    TRAlertWindow m_serverNotices;
    TRServerNoticeChecks m_noticeChecks;
    // The About window, shown from the tray menu (and the application menu).
    TRAboutRole m_about;
    // The parts the shell reaches through their roles, as far as they are built (before the parts
    // below, which are handed them).
    TRRoles m_roles;
    // Images fetched from web links, then opened, uploaded, saved or copied.
    TRDownloader m_downloader;
    TRDownloadRole m_downloadRole;
    // What is dropped on the drop zone, and the zone.
    TRDropHandler m_dropHandler;
    TRDropAreaWindow m_dropZone;
    TRAfterCaptureDispatch m_dispatch;
    TRAppDelegate m_delegate;
};
