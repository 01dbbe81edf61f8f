#pragma once

#include <QObject>
#include <QVariant>

// The program's ordinary windows (the editor, the viewer, the preferences, the login, the About
// window, the notices, the recording frame) bring it to the foreground while they are open,
// and take the application menu's keys. Windows of the usual kinds count by their kind; a tool
// window that is one of them (the recording frame) marks itself.
namespace TRForegroundWindow {

inline constexpr char property[] = "tavrilenForegroundWindow";

inline void mark(QObject& window)
{
    window.setProperty(property, true);
}

inline bool isMarked(const QObject& window)
{
    return window.property(property).toBool();
}

} // namespace TRForegroundWindow
