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

} // namespace TRCaptureKeepOut
