#pragma once

#include "platform/TRWindowSource.h"

#include <QByteArray>
#include <QString>

class TRX11Connection;

// The windows of an X desktop in stacking order, read from the server's window tree: each
// top-level window is either a window manager's frame, whose client is the descendant that has
// WM_STATE, a window that bypasses the window manager (menus, tooltips, panels, our own
// overlays), or, without a window manager, the client itself. Titles come from _NET_WM_NAME
// (or WM_NAME), the owner from _NET_WM_PID, the layer from the EWMH window type and state. The
// bounds of a window that draws its own frame leave out its shadow margin (_GTK_FRAME_EXTENTS).
// With a compositing manager every top-level window draws into a picture of its own
// (XComposite): a window's pixels are read from there, not from the screen.
class TRX11WindowSource final : public TRWindowSource {
public:
    explicit TRX11WindowSource(TRX11Connection& x);

    QList<TRWindowEntry> onScreenWindows() override;
    std::optional<TRWindowEntry> window(quint32 number) override;
    quint32 activeWindow() override;
    std::optional<QImage> windowPixels(quint32 number, const QRect& bounds) override;

    // The program's name for a process id (from /proc), empty when unknown.
    static QString processName(qint64 pid);

private:
    // The child of the root that holds the window (its frame, or itself); 0 when none.
    quint32 topLevelOf(quint32 window) const;

    TRX11Connection& m_x;
    QByteArray m_hostName;
};
