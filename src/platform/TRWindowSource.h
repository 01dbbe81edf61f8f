#pragma once

#include "platform/TRWindowEntry.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

// The windows the display shows, as the window look-ups of capture ask for them. Every call
// reads the display server anew. Safe to call from any thread.
class TRWindowSource {
public:
    virtual ~TRWindowSource() = default;

    // The windows that are on screen, front to back.
    virtual QList<TRWindowEntry> onScreenWindows() = 0;
    // One window by number, or nothing when the display server does not list it.
    virtual std::optional<TRWindowEntry> window(quint32 number) = 0;
    // The number of the window that has the focus, 0 when none.
    virtual quint32 activeWindow() = 0;
    // The window's own pixels over its bounds (device pixels of the desktop, as its entry has
    // them), as a compositing manager keeps them: what covers it and the parts off the screens
    // make no difference. Nothing when no compositing manager keeps them (or the display does
    // not give them): the caller then reads the screen.
    virtual std::optional<QImage> windowPixels(quint32 number, const QRect& bounds)
    {
        (void)number;
        (void)bounds;
        return std::nullopt;
    }
};
