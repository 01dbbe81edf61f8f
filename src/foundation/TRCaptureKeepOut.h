#pragma once

#include <QObject>
#include <QVariant>

// The windows the program keeps beside the user's work — the drop zone and the drag handles
// of the editor and the viewer — are tools, not content: a capture of the screen never shows
// them. A window marks itself; whatever takes pictures of the screen looks for the mark.
namespace TRCaptureKeepOut {

inline constexpr char property[] = "tavrilenKeptOutOfCaptures";

inline void mark(QObject& window)
{
    window.setProperty(property, true);
}

inline bool isMarked(const QObject& window)
{
    return window.property(property).toBool();
}

// A window that shows on X11 what lies below it, so grabs there need not move it, but cannot
// where the desktop hands out its pictures (a Wayland session): it steps aside for those.
inline constexpr char snapshotProperty[] = "tavrilenKeptOutOfSnapshots";

inline void markForSnapshots(QObject& window)
{
    window.setProperty(snapshotProperty, true);
}

inline bool isMarkedForSnapshots(const QObject& window)
{
    return isMarked(window) || window.property(snapshotProperty).toBool();
}

} // namespace TRCaptureKeepOut
