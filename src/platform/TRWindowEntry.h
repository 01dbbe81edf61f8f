#pragma once

#include <QRect>
#include <QString>

// Stacking layers of windows, in the window-level numbers the capture rules compare. Windows of
// a lower layer lie below those of a higher one.
namespace TRWindowLayer {
// The desktop itself (the window that shows the wallpaper and icons).
constexpr int desktop = -2147483603;
constexpr int normal = 0;
// Kept above normal windows.
constexpr int floating = 3;
// Panels and docks.
constexpr int dock = 20;
// Menus, tooltips and other windows that bypass the window manager.
constexpr int popUpMenu = 101;
} // namespace TRWindowLayer

// One window on screen as the display server lists it.
struct TRWindowEntry {
    // The window's number (its id on the display server).
    quint32 number = 0;
    // The title; hasName is false when the window has none.
    QString name;
    bool hasName = false;
    // The name of the owning application.
    QString ownerName;
    qint64 ownerPid = 0;
    // The window with its frame as the user sees it (a client-side frame's shadow margin left
    // out), in device pixels of the desktop (top-left origin).
    QRect bounds;
    int layer = TRWindowLayer::normal;
    // Opacity from 0 (invisible) to 1.
    double alpha = 1.0;

    bool isDock() const { return layer == TRWindowLayer::dock; }
    bool operator==(const TRWindowEntry&) const = default;
};
