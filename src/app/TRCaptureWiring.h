#pragma once

#include "app/TRKeepOutScreenSource.h"
#include "app/TRWaylandCapture.h"
#include "capture/TRCaptureFeedback.h"
#include "capture/TRCursorManager.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionSession.h"
#include "platform/TRCompositorWatch.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11CursorControl.h"
#include "platform/TRX11DragWatch.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11StartupNotification.h"
#include "platform/TRX11WindowActivation.h"
#include "platform/TRX11WindowSource.h"
#include "shell/TRDesktopProcessType.h"
#include "shell/TRForegroundWindows.h"
#include "shell/TRTerminator.h"
#include "shell/TRWindowCommands.h"

class TRFoundationWiring;
class TRShellWiring;

// Capture over the display: the screens and windows (through the desktop portal in a Wayland
// session), the cursor, the program's own windows coming forward, the hot keys' grab, the
// screenshot maker and the selections' session.
// The units built after it (shell) are reached only once the program runs.
class TRCaptureWiring {
    TRFoundationWiring& m_foundation;
    TRShellWiring& m_shell;

public:
    TRCaptureWiring(TRFoundationWiring& foundation, TRShellWiring& shell);
    ~TRCaptureWiring();
    TRCaptureWiring(const TRCaptureWiring&) = delete;
    TRCaptureWiring& operator=(const TRCaptureWiring&) = delete;

    // Capture, over the X display.
    TRX11Connection& display;
    TRX11ScreenSource screens;
    // In a Wayland session the pixels come from the desktop portal, and no window is listed.
    TRWaylandCapture wayland;
    // What captures read: the display without the program's tool windows.
    TRKeepOutScreenSource capturedScreens{wayland.screens(screens), &display};
    TRCompositorWatch compositor;
    // Drags between any windows of the display (the drop zone's strip at the screen's edge).
    TRX11DragWatch drags;
    TRX11WindowSource windows{display};
    TRX11CursorControl cursorControl{display};
    TRX11WindowActivation activation{display};
    // The program's ordinary windows bring it to the foreground: the first one shown is raised
    // and takes the focus (with the launcher's startup id, where a start came with one), and
    // each takes the application menu's keys.
    TRX11StartupNotification startups{display};
    TRDesktopProcessType processType{&startups};
    TRTerminator terminator;
    TRWindowCommands windowCommands;
    TRForegroundWindows foregroundWindows{terminator, [this](QWidget* window) {
                                              windowCommands.give(*window);
                                              // A start's window comes forward with its id,
                                              // also when others are open.
                                              if (processType.hasStartupId())
                                                  processType.activateIgnoringOtherApps(window);
                                          }};
    TRGlobalHotkeyRegistrar hotkeyRegistrar;
    TRCaptureFeedback feedback;
    TRCursorManager cursor;
    TRScreenMaker screenMaker;
    // The selections of the process follow one another in one session.
    TRSelectionSession selectionSession;
};
