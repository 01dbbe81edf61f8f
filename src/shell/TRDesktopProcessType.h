#pragma once

#include "shell/TRProcessType.h"

// The Linux desktop's side: nothing to transform; activation raises and focuses a window.
class TRDesktopProcessType final : public TRProcessType {
public:
    bool transformToForegroundApplication() override { return true; }
    int transformToUIElementApplication() override { return 0; }
    void activateIgnoringOtherApps(QWidget* window) override;
};
