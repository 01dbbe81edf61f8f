#pragma once

#include <QProcessEnvironment>
#include <QString>

// The kind of graphical session the program runs in, from its environment.
namespace TRDisplaySession {

enum class Kind { X11, Wayland, None };

// Wayland when the session says so (XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set), even
// when an X server for older programs is reachable too; X11 when DISPLAY is set.
Kind detect(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// What the desktop portal of a Wayland session offers for capture.
enum class Portal { WithScreenshot, WithoutScreenshot, None };

// Why the screen cannot be captured in a session of this kind, for the user; empty when it can.
// Through the X compatibility server of a Wayland session only that server's own windows are
// visible and the rest reads as black, so a Wayland session captures through the desktop
// portal's Screenshot, and refuses, naming what is missing, where there is none.
QString captureRefusal(Kind kind, Portal portal = Portal::WithScreenshot);

// Why the program cannot start in this environment, for the user; empty when it can. It needs
// an X server it can connect to (an X11 session, or the X server of a Wayland session), whatever
// QT_QPA_PLATFORM names. Connecting is tried once, before anything else.
QString startRefusal(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace TRDisplaySession
