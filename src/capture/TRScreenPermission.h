#pragma once

#include "foundation/TRError.h"

#include <functional>

// Who takes over when the desktop refused a picture of the screen, or its question was never
// answered (a desktop asks only the program whose window has the focus, and a capture started
// by a hot key or from the tray has none): the user hears it and is asked again from a window
// of ours, and the capture that was asked for runs once it is allowed.
class TRScreenPermission {
public:
    virtual ~TRScreenPermission() = default;

    // The desktop refused (`why` says how); `retry` takes the capture again once allowed,
    // `giveUp` ends it when the user declines or a later capture takes its place.
    virtual void refused(const TRError& why, std::function<void()> retry, std::function<void()> giveUp) = 0;

    // Whether the failure is the desktop's no (or its silence) rather than a broken portal.
    static bool isPermissionProblem(const TRError& error)
    {
        // TRWaylandScreenSource's codes: cancelled 1, refused 2, unanswered 3.
        return error.domain == QLatin1String("TRDesktopPortal") && error.code >= 1 && error.code <= 3;
    }
};
