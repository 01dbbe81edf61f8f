#pragma once

#include "platform/TRWindowEntry.h"

#include <QList>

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
};
