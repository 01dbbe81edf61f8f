#pragma once

#include <QString>

// How the lower layers tell the user about a problem they have dealt with themselves (a damaged
// settings file set aside, a capture saved in the default folder because the chosen one cannot
// be written). The notification window implements it; the program registers it at start-up.
// Until then instance() answers none and such problems are only in the error log.
//
// Called on the main thread.
class TRUserAlerts {
public:
    virtual ~TRUserAlerts() = default;

    // Shows the problem; a click shows the file at the path in its folder (none: no path).
    virtual void showProblem(const QString& title, const QString& text, const QString& path) = 0;

    static TRUserAlerts* instance();
    static void setInstance(TRUserAlerts* alerts);
};
