#pragma once

#include "shell/TRProcessType.h"

#include <QByteArray>

class TRX11StartupNotification;

// The Linux desktop's side: nothing to transform; activation raises and focuses a window. A
// start made by a launcher hands its startup id on (the first start's own, or a later start's
// forwarded to this one): the next window activated goes with it, so that a window manager
// that prevents focus stealing lets it take the focus, and the launcher hears the start is done.
class TRDesktopProcessType final : public TRProcessType {
public:
    // Without startup notification (tests), ids are let go unused.
    explicit TRDesktopProcessType(TRX11StartupNotification* startups = nullptr);

    bool transformToForegroundApplication() override { return true; }
    int transformToUIElementApplication() override { return 0; }
    void activateIgnoringOtherApps(QWidget* window) override;

    // The id of the start being handled; the one before, if still unused, is done with.
    void setStartupId(const QByteArray& id);
    bool hasStartupId() const { return !m_startupId.isEmpty(); }
    // The start opened no window: its launcher hears it is done.
    void completeStartup();
    // The same, when that start's id is still the one waiting.
    void completeStartup(const QByteArray& id);

private:
    TRX11StartupNotification* m_startups;
    QByteArray m_startupId;
};
