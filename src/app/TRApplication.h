#pragma once

#include "capture/TRCroppedController.h"
#include "shell/TRRoles.h"

#include <QNetworkAccessManager>

#include <memory>

class TRAfterCaptureDispatch;
class TRAppDelegate;
class TRCaptureFeedback;
class TRCursorManager;
class TRDarkTheme;
class TRDesktopWorkspace;
class TREndpoints;
class TRFileManager;
class TRFilenameTemplate;
class TRFreedesktopNotifications;
class TRGlobalHotkeyRegistrar;
class TRHotkeyManager;
class TRLogManager;
class TRLoginItem;
class TRNotificationCenter;
class TRNotificationWindow;
class TRProgressTracker;
class TRScreenMaker;
class TRSecretServiceKeychain;
class TRSettingsManager;
class TRSystemScheduler;
class TRTagTooltipWindow;
class TRTeamIconLoader;
class TRUserDefaults;
class TRX11CursorControl;
class TRX11ScreenSource;
class TRX11WindowActivation;
class TRX11WindowSource;

// The composition root: the one place that builds the program's process-wide objects, each
// over the ones it needs, registers the few that lower layers still reach through instance(),
// and hands every part the roles the others play (TRRoles). A part that is not built yet
// plays nothing: its role stays none, and the commands that need it are shown disabled.
//
// main() makes one once the application object exists, then runs the delegate's start-up.
class TRApplication {
public:
    TRApplication();
    ~TRApplication();
    TRApplication(const TRApplication&) = delete;
    TRApplication& operator=(const TRApplication&) = delete;

    TRAppDelegate& delegate() { return *m_delegate; }

private:
    void buildFoundation();
    void buildSettings();
    void buildCapture();
    void buildShell();
    // What every area selection of the status menu is made over.
    TRCroppedController::Environment selectionEnvironment();

    // Foundation and platform.
    std::unique_ptr<TRSystemScheduler> m_scheduler;
    std::unique_ptr<TRNotificationCenter> m_notifications;
    std::unique_ptr<TREndpoints> m_endpoints;
    std::unique_ptr<TRLogManager> m_log;
    std::unique_ptr<TRUserDefaults> m_defaults;
    std::unique_ptr<TRDarkTheme> m_darkTheme;
    std::unique_ptr<TRDesktopWorkspace> m_workspace;
    std::unique_ptr<TRFreedesktopNotifications> m_desktopNotifications;
    // Settings and the files they name.
    std::unique_ptr<TRLoginItem> m_loginItem;
    std::unique_ptr<TRSecretServiceKeychain> m_keychain;
    QNetworkAccessManager m_network;
    std::unique_ptr<TRTeamIconLoader> m_teamIcons;
    std::unique_ptr<TRSettingsManager> m_settings;
    std::unique_ptr<TRFileManager> m_files;
    std::unique_ptr<TRFilenameTemplate> m_titles;
    // Capture, over the X display.
    std::unique_ptr<TRX11ScreenSource> m_screens;
    std::unique_ptr<TRX11WindowSource> m_windows;
    std::unique_ptr<TRX11CursorControl> m_cursorControl;
    std::unique_ptr<TRX11WindowActivation> m_activation;
    std::unique_ptr<TRGlobalHotkeyRegistrar> m_hotkeyRegistrar;
    std::unique_ptr<TRCaptureFeedback> m_feedback;
    std::unique_ptr<TRCursorManager> m_cursor;
    std::unique_ptr<TRScreenMaker> m_screenMaker;
    // Uploads' progress and the shell.
    std::unique_ptr<TRProgressTracker> m_tracker;
    std::unique_ptr<TRHotkeyManager> m_hotkeys;
    std::unique_ptr<TRNotificationWindow> m_notificationWindow;
    std::unique_ptr<TRTagTooltipWindow> m_tooltip;
    std::unique_ptr<TRAfterCaptureDispatch> m_dispatch;
    // The editor, uploads, recorder, viewer, preferences, URL schemes, analytics, server notices
    // and drop zone register here as they are built; none of them is yet.
    TRRoles m_roles;
    std::unique_ptr<TRAppDelegate> m_delegate;
};
