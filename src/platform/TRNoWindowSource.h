#pragma once

#include "platform/TRWindowSource.h"

// The windows of a display that lists none to a program (a Wayland session: its X server for
// older programs knows only its own windows, and naming one of those would name the wrong
// window). Look-ups find nothing; window captures go through the desktop's window cast.
class TRNoWindowSource final : public TRWindowSource {
public:
    QList<TRWindowEntry> onScreenWindows() override { return {}; }
    std::optional<TRWindowEntry> window(quint32) override { return std::nullopt; }
    quint32 activeWindow() override { return 0; }
};
