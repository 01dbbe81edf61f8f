#pragma once

#include "foundation/TRUserAlerts.h"

// The settings and the file manager are built before the notification window (which reads the
// settings), yet they must be able to tell the user: they get this relay, and it reaches the
// window once the window exists. The settings hold what they find while loading until the event
// loop runs, by which time the window is there.
class TRDeferredAlerts : public TRUserAlerts {
public:
    void setTarget(TRUserAlerts* target) { m_target = target; }

    void showProblem(const QString& title, const QString& text, const QString& path) override
    {
        if (m_target)
            m_target->showProblem(title, text, path);
    }

private:
    TRUserAlerts* m_target = nullptr;
};
