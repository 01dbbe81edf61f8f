#pragma once

#include <QString>

// How the lower layers tell the user about a problem they have dealt with themselves (a damaged
// settings file set aside, a capture saved in the default folder because the chosen one cannot
// be written). The notification window implements it; the program hands it to those layers.
//
// Called on the main thread.
class TRUserAlerts {
public:
    virtual ~TRUserAlerts() = default;

    // Shows the problem; a click shows the file at the path in its folder (none: no path).
    virtual void showProblem(const QString& title, const QString& text, const QString& path) = 0;
};
