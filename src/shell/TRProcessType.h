#pragma once

class QWidget;

// How the program shows itself as an application. On a Linux desktop there is no process type
// to switch: the tray icon and the windows are always there, so the switches always succeed,
// and activating means raising a window and giving it the focus.
class TRProcessType {
public:
    virtual ~TRProcessType() = default;

    // True on success.
    virtual bool transformToForegroundApplication() = 0;
    // 0 on success, else the platform's status code.
    virtual int transformToUIElementApplication() = 0;
    // Brings the window (or, without one, the program's newest open window) to the front with
    // the keyboard focus.
    virtual void activateIgnoringOtherApps(QWidget* window) = 0;
};
