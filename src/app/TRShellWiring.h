#pragma once

#include "app/TRAboutRole.h"
#include "app/TRDownloadRole.h"
#include "capture/TRCroppedController.h"
#include "shell/TRAboutAlert.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRAlertWindow.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRDropAreaWindow.h"
#include "shell/TRDropHandler.h"
#include "shell/TRRoles.h"
#include "shell/TRServerNoticeChecks.h"
#include "upload/TRDownloader.h"
#include "upload/TRHelperFetcher.h"

class TRCaptureWiring;
class TRCloudAccountsWiring;
class TRFoundationWiring;
class TRNoticesWiring;
class TRRecordingWiring;
class TRUploadsWiring;

// The shell: the server notices, the About window, downloads from web links, the drop zone, the
// after-capture dispatch, and the delegate that starts the program and holds its tray menu.
class TRShellWiring {
    TRFoundationWiring& m_foundation;
    TRCaptureWiring& m_capture;
    TRNoticesWiring& m_notices;
    TRUploadsWiring& m_uploads;
    TRCloudAccountsWiring& m_cloud;
    TRRecordingWiring& m_recording;
    TRRoles& m_roles;

public:
    TRShellWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture, TRNoticesWiring& notices,
                  TRUploadsWiring& uploads, TRCloudAccountsWiring& cloud, TRRecordingWiring& recording, TRRoles& roles);
    ~TRShellWiring();
    TRShellWiring(const TRShellWiring&) = delete;
    TRShellWiring& operator=(const TRShellWiring&) = delete;

    // Once every unit is built: the hot keys' and the commands' actions, the damaged-defaults
    // notice and the run's first usage event.
    void start();

    // What every area selection of the status menu is made over.
    TRCroppedController::Environment selectionEnvironment();

    // The maker's server notices, fetched by the helper program (the waiting program never
    // loads TLS for them), and when they are looked for.
    TRHelperFetcher noticeFetcher;
    TRAlertWindow serverNotices;
    TRServerNoticeChecks noticeChecks;
    // The About window, shown from the tray menu (and the application menu).
    TRAboutRole about;
    // Images fetched from web links, then opened, uploaded, saved or copied.
    TRDownloader downloader;
    TRDownloadRole downloadRole;
    // What is dropped on the drop zone, and the zone.
    TRDropHandler dropHandler;
    TRDropAreaWindow dropZone;
    TRAfterCaptureDispatch dispatch;
    TRAppDelegate delegate;

private:
    // The roles, the shell's own parts among them (before the delegate, which is handed them).
    TRRoles& shellRoles();
    TRAlertWindow::Environment serverNoticesEnvironment();
    TRAboutAlert::Environment aboutEnvironment();
    // The maker's support address, a mailto link.
    QUrl supportMail() const;
    TRDownloader::Environment downloaderEnvironment();
    TRDropHandler::Environment dropHandlerEnvironment();
    TRDropAreaWindow::Environment dropZoneEnvironment();
    TRAfterCaptureDispatch::Environment dispatchEnvironment();
    TRAppDelegate::Environment delegateEnvironment();
    // "tavrilen --action NAME" runs what the hot key of that name runs: the way to put the
    // program's commands on the desktop's own shortcuts.
    void registerHotkeyActions();
};
