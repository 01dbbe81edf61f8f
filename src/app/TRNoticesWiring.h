#pragma once

#include "foundation/TRAnalytics.h"
#include "platform/TRThemeSoundPlayer.h"
#include "shell/TRCaptureMessages.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRTagTooltipWindow.h"

#include <functional>

class TRCaptureWiring;
class TRFoundationWiring;
class TRShellWiring;

// What the user hears and presses: the hot keys, the notification window, the sounds, the
// tooltip under the tray icon, and the usage events.
// The units built after it (shell) are reached only once the program runs.
class TRNoticesWiring {
    TRFoundationWiring& m_foundation;
    TRCaptureWiring& m_capture;
    TRShellWiring& m_shell;

public:
    TRNoticesWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture, TRShellWiring& shell);
    ~TRNoticesWiring();
    TRNoticesWiring(const TRNoticesWiring&) = delete;
    TRNoticesWiring& operator=(const TRNoticesWiring&) = delete;

    // A click on a "saved" tooltip shows the file in its folder.
    std::function<void(const QString&)> revealFile();

    TRHotkeyManager hotkeys;
    TRNotificationWindow notificationWindow;
    // Capture's messages and sounds reach the user through the notification window and the
    // desktop's sound theme.
    TRThemeSoundPlayer sounds;
    TRCaptureMessages captureMessages;
    TRTagTooltipWindow tooltip;
    // The program's usage events by name; they reach the analytics queue through the delegate.
    TRAnalytics usage;

private:
    TRNotificationWindow::Environment notificationWindowEnvironment();
};
